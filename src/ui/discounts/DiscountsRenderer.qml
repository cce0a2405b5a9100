// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Kivora.Common
import Kivora.Discounts

// One discount row: picture at the left, texts in a column right of it, the discount's
// value on a badge in the bottom right corner.
Item {
    id: row

    required property var discount
    required property int index
    property DiscountScreenContext screen
    required property DisplayScale sizes
    property bool selected: false

    signal tapped()

    objectName: "discountRow" + index
    height: vm.rowHeight
    // One entry for a screen reader: a row that opens is a button.
    Accessible.role: vm.pressable ? Accessible.Button : Accessible.ListItem
    Accessible.name: vm.accessibleName
    Accessible.onPressAction: if (vm.pressable) row.tapped()
    // Scrolled out of the list, a row gives up its picture download; back in, it asks again.
    ListView.onPooled: vm.pictureWanted = false
    ListView.onReused: vm.pictureWanted = true

    DiscountsRendererModel {
        id: vm
        screen: row.screen
        // The row is a value of the list's own that QML only hands on: it has no QML type.
        // qmllint disable type
        discount: row.discount
        // qmllint enable type
    }

    Rectangle {
        objectName: "card"
        anchors.fill: parent
        anchors.margins: 3
        radius: 4
        color: vm.pressable && (touch.pressed || row.selected) ? Theme.cardPressed : Theme.card
    }

    Image {
        id: picture
        objectName: "picture"
        x: 8
        y: (row.height - vm.pictureHeight) / 2
        width: vm.pictureWidth
        height: vm.pictureHeight
        source: vm.pictureSource
        sourceSize.width: vm.pictureWidth
        sourceSize.height: vm.pictureHeight
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignTop
        smooth: true
        asynchronous: true
        // The file is replaced in place when a picture is fetched again.
        cache: false
    }

    // The "ending soon" mark, across the picture's bottom edge.
    Rectangle {
        objectName: "endingSoon"
        visible: vm.endingSoon.length > 0
        anchors.horizontalCenter: picture.horizontalCenter
        anchors.bottom: picture.bottom
        width: Math.min(picture.width + 6, endingSoonText.implicitWidth + 2 * row.sizes.spacing)
        height: endingSoonText.implicitHeight + row.sizes.spacing
        radius: height / 2
        color: Theme.accent

        Text {
            id: endingSoonText
            anchors.centerIn: parent
            width: parent.width - row.sizes.spacing
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: row.sizes.smallest
            text: vm.endingSoon
            color: "#FFFFFF"
            font.pixelSize: row.sizes.smallest
            font.bold: true
        }
    }

    Item {
        id: column
        anchors.left: picture.right
        anchors.leftMargin: row.sizes.margin
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.top: picture.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8

        FontMetrics { id: titleMetrics; font: title.font }
        FontMetrics { id: authorMetrics; font: author.font }

        Text {
            id: title
            objectName: "title"
            anchors.left: parent.left
            anchors.right: parent.right
            text: vm.title
            color: vm.titleColor
            font.pixelSize: row.sizes.title
            font.bold: true
            wrapMode: vm.titleWraps ? Text.WordWrap : Text.NoWrap
            // A wrapping title takes the lines left above the author and the prices, and
            // ends in "..." on the last of them.
            maximumLineCount: vm.titleWraps
                              ? Math.max(1, Math.floor((column.height - vm.authorHeight - prices.height)
                                                       / titleMetrics.lineSpacing))
                              : 1
            elide: Text.ElideRight
        }

        Text {
            id: author
            objectName: "author"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: vm.authorSingleLine ? 0 : vm.badgeSide
            anchors.top: title.bottom
            height: vm.authorHeight
            text: vm.author
            font.pixelSize: row.sizes.secondary
            wrapMode: vm.authorSingleLine ? Text.NoWrap : Text.WordWrap
            // Whole lines only: as many as the author's box holds.
            maximumLineCount: vm.authorSingleLine
                              ? 1 : Math.max(1, Math.floor(vm.authorHeight / authorMetrics.lineSpacing))
            elide: Text.ElideRight
        }

        Column {
            id: prices
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: vm.badgeSide
            anchors.bottom: parent.bottom

            Text {
                id: oldPrice
                objectName: "oldPrice"
                text: vm.oldPrice
                color: vm.oldPriceColor
                font.pixelSize: row.sizes.price
                Rectangle {
                    objectName: "strikeThrough"
                    visible: vm.oldPriceStruck
                    width: oldPrice.contentWidth
                    height: 1
                    y: Math.round(oldPrice.height / 2)
                    color: vm.oldPriceColor
                }
            }
            Text {
                objectName: "newPrice"
                text: vm.newPrice
                color: vm.newPriceColor
                font.pixelSize: row.sizes.price
                font.bold: true
            }
            Text {
                objectName: "endDate"
                width: parent.width
                text: vm.endDate
                color: vm.endDateColor
                font.pixelSize: row.sizes.secondary
                // Beside a wide badge the date goes under "Важи до" rather than lose digits.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }

    Image {
        objectName: "badge"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: vm.badgeSide
        height: vm.badgeSide
        source: vm.badgeSource
        asynchronous: true

        Text {
            objectName: "discountValue"
            anchors.centerIn: parent
            // Long values ("-12.5лв.") shrink to stay on the badge's disc.
            width: Math.round(vm.badgeSide * 0.75)
            horizontalAlignment: Text.AlignHCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: row.sizes.smallest
            text: vm.discountValue
            color: vm.discountValueColor
            font.pixelSize: row.sizes.badge
            font.bold: true
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
