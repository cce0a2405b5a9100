import QtQuick
import Kivora

// One purchase row: the picture at the left, title, author, price and date in a column,
// the saving's badge at the right edge, a thin line beneath.
Item {
    id: row

    required property SalesHistoryModel history
    required property var sale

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
            minimumPixelSize: 8
            text: renderer.badgeText
            color: "white"
            font.bold: true
            font.pixelSize: Math.round(parent.height / 4)
        }
    }

    Column {
        anchors.left: picture.right
        anchors.leftMargin: 10
        anchors.right: badge.left
        anchors.rightMargin: 10
        anchors.top: picture.top
        spacing: 4
        Text {
            objectName: "title"
            width: parent.width
            text: renderer.titleText
            wrapMode: Text.Wrap
            color: Theme.text
            font.bold: true
            font.pixelSize: 16
        }
        Text {
            objectName: "author"
            width: parent.width
            text: renderer.authorText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.secondaryText
            font.pixelSize: 14
        }
    }

    Column {
        anchors.left: picture.right
        anchors.leftMargin: 10
        anchors.right: badge.left
        anchors.bottom: picture.bottom
        spacing: 2
        Text {
            objectName: "price"
            text: renderer.priceText
            color: Theme.primary
            font.bold: true
            font.pixelSize: 16
        }
        Text {
            objectName: "date"
            text: renderer.dateText
            color: Theme.secondaryText
            font.pixelSize: 13
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.mist
    }
}
