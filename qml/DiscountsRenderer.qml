import QtQuick
import Kivora

// One discount row: picture at the left, texts in a column right of it, the discount's
// value on a badge in the bottom right corner.
Item {
    id: row

    required property var discount
    required property int index
    property DiscountScreenContext screen
    property bool selected: false

    signal tapped()

    objectName: "discountRow" + index
    height: vm.rowHeight

    DiscountsRendererModel {
        id: vm
        screen: row.screen
        discount: row.discount
    }

    Rectangle {
        objectName: "card"
        anchors.fill: parent
        anchors.margins: 3
        radius: 4
        color: vm.pressable && (touch.pressed || row.selected) ? Theme.mist : Theme.surface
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

    Item {
        id: column
        anchors.left: picture.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.top: picture.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8

        Text {
            id: title
            objectName: "title"
            anchors.left: parent.left
            anchors.right: parent.right
            text: vm.title
            color: vm.titleColor
            font.pixelSize: 16
            font.bold: true
            wrapMode: vm.titleWraps ? Text.WordWrap : Text.NoWrap
            elide: vm.titleWraps ? Text.ElideNone : Text.ElideRight
        }

        Text {
            objectName: "author"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: vm.authorSingleLine ? 0 : vm.badgeSide
            anchors.top: title.bottom
            height: vm.authorHeight
            text: vm.author
            font.pixelSize: 14
            wrapMode: vm.authorSingleLine ? Text.NoWrap : Text.WordWrap
            elide: Text.ElideRight
            clip: true
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.rightMargin: vm.badgeSide
            anchors.bottom: parent.bottom

            Text {
                id: oldPrice
                objectName: "oldPrice"
                text: vm.oldPrice
                color: vm.oldPriceColor
                font.pixelSize: 15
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
                font.pixelSize: 15
                font.bold: true
            }
            Text {
                objectName: "endDate"
                text: vm.endDate
                color: vm.endDateColor
                font.pixelSize: 13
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
            minimumPixelSize: 8
            text: vm.discountValue
            color: vm.discountValueColor
            font.pixelSize: Math.round(vm.badgeSide / 4)
            font.bold: true
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
