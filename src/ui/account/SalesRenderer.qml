// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Kivora.Common
import Kivora.Discounts
import Kivora.Account

// One purchase row: the picture at the left, title, author, price and date in a column,
// the saving's badge at the right edge, a thin line beneath.
Item {
    id: row

    required property SalesHistoryModel history
    required property var sale
    required property DisplayScale sizes

    height: history.rowHeight

    SalesRendererModel {
        id: renderer
        history: row.history
        sale: row.sale
    }

    Image {
        id: picture
        objectName: "picture"
        x: 5
        y: Math.round((row.height - height) / 2)
        width: row.history.pictureWidth
        height: row.history.pictureHeight
        source: renderer.pictureSource
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignTop
        smooth: true
        asynchronous: true
    }

    Image {
        id: badge
        objectName: "badge"
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: row.history.badgeSize
        height: row.history.badgeSize
        source: row.history.badgeSource
        Text {
            anchors.centerIn: parent
            // Long values ("-100%") shrink to stay on the badge's disc.
            width: Math.round(parent.width * 0.75)
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: row.sizes.smallest
            text: renderer.badgeText
            color: "white"
            font.bold: true
            font.pixelSize: row.sizes.badge
        }
    }

    FontMetrics { id: titleMetrics; font: title.font }
    FontMetrics { id: authorMetrics; font: author.font }

    Column {
        anchors.left: picture.right
        anchors.leftMargin: row.sizes.margin
        anchors.right: badge.left
        anchors.rightMargin: row.sizes.margin
        anchors.top: picture.top
        spacing: 4
        Text {
            id: title
            objectName: "title"
            width: parent.width
            text: renderer.titleText
            wrapMode: Text.Wrap
            // The lines left above the author and the price and date, the last ending in "...".
            maximumLineCount: Math.max(1, Math.floor((picture.height - authorMetrics.lineSpacing
                                                      - bottomLines.height - 8) / titleMetrics.lineSpacing))
            elide: Text.ElideRight
            color: Theme.text
            font.bold: true
            font.pixelSize: row.sizes.title
        }
        Text {
            id: author
            objectName: "author"
            width: parent.width
            text: renderer.authorText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.secondaryText
            font.pixelSize: row.sizes.secondary
        }
    }

    Column {
        id: bottomLines
        anchors.left: picture.right
        anchors.leftMargin: row.sizes.margin
        anchors.right: badge.left
        anchors.rightMargin: row.sizes.margin
        anchors.bottom: picture.bottom
        spacing: 2
        Text {
            objectName: "price"
            width: parent.width
            text: renderer.priceText
            elide: Text.ElideRight
            color: Theme.primaryText
            font.bold: true
            font.pixelSize: row.sizes.price
        }
        Text {
            objectName: "date"
            width: parent.width
            text: renderer.dateText
            // On a narrow screen the time goes to a second line rather than be cut.
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.secondaryText
            font.pixelSize: row.sizes.secondary
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.mist
    }
}
