// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora
import Kivora.Common
import Kivora.Discounts

// One discount in full: the picture column (55 % of the width upright, 25 % turned) and the
// text column beside it, the description below, all in one scrolling card.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property DetailedDiscountModel detail: kivora.discountScreens.detailedDiscount

    color: Theme.surface
    // Taps on the overlay never fall through to the list beneath.
    MouseArea { anchors.fill: parent }

    Flickable {
        id: flick
        objectName: "detailFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Connections {
            target: screen.detail
            function onScrollToTopRequested() { flick.contentY = 0 }
        }

        Item {
            id: content
            x: 10
            y: 10
            width: flick.width - 20
            height: Math.max(pictureColumn.height, textColumn.height) + description.height + 30
                    + (storesColumn.visible ? storesColumn.height + storesColumn.anchors.topMargin : 0)

            Item {
                id: pictureColumn
                width: Math.round(content.width * screen.detail.pictureColumnPercent / 100)
                height: picture.height

                Image {
                    id: picture
                    objectName: "detailPicture"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: screen.detail.pictureBoxWidth
                    height: screen.detail.pictureBoxHeight
                    source: screen.detail.pictureSource
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    asynchronous: true
                    cache: false
                }

                Image {
                    objectName: "detailBadge"
                    anchors.right: picture.right
                    anchors.bottom: picture.bottom
                    width: screen.detail.badgeSide
                    height: screen.detail.badgeSide
                    source: screen.detail.badgeSource
                    visible: screen.detail.discountValue.length > 0

                    Text {
                        objectName: "detailDiscountValue"
                        anchors.centerIn: parent
                        // Long values ("-12.5лв.") shrink to stay on the badge's disc.
                        width: Math.round(screen.detail.badgeSide * 0.75)
                        horizontalAlignment: Text.AlignHCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: screen.kivora.scale.smallest
                        text: screen.detail.discountValue
                        color: "white"
                        font.pixelSize: screen.kivora.scale.heading
                        font.bold: true
                    }
                }
            }

            Column {
                id: textColumn
                anchors.left: pictureColumn.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                spacing: 8

                Text {
                    objectName: "detailTitle"
                    width: parent.width
                    text: screen.detail.title
                    wrapMode: Text.WordWrap
                    color: Theme.text
                    font.pixelSize: screen.kivora.scale.heading
                    font.bold: true
                }
                Text {
                    objectName: "detailAuthor"
                    width: parent.width
                    text: screen.detail.author
                    wrapMode: Text.WordWrap
                    visible: text.length > 0
                    color: Theme.text
                    font.pixelSize: screen.kivora.scale.body
                }
                Text {
                    id: oldPrice
                    objectName: "detailOldPrice"
                    width: parent.width
                    text: screen.detail.oldPrice
                    visible: text.length > 0
                    horizontalAlignment: screen.detail.pricesCentered ? Text.AlignHCenter : Text.AlignLeft
                    color: Theme.text
                    font.pixelSize: screen.detail.priceFontSize
                    // A narrow column shrinks the price rather than cut it.
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: screen.kivora.scale.smallest
                    font.strikeout: screen.detail.oldPriceStruck
                }
                Text {
                    objectName: "detailNewPrice"
                    width: parent.width
                    text: screen.detail.newPrice
                    visible: text.length > 0
                    horizontalAlignment: screen.detail.pricesCentered ? Text.AlignHCenter : Text.AlignLeft
                    color: "#E90029"
                    font.pixelSize: screen.detail.priceFontSize
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: screen.kivora.scale.smallest
                    font.bold: true
                }
                Text {
                    objectName: "detailEndDate"
                    width: parent.width
                    text: screen.detail.endDate
                    visible: text.length > 0
                    wrapMode: Text.WordWrap
                    color: "#ED8510"
                    font.pixelSize: screen.kivora.scale.body
                }
            }

            Text {
                id: description
                objectName: "detailDescription"
                anchors.left: parent.left
                anchors.right: parent.right
                y: Math.max(pictureColumn.height, textColumn.height) + 20
                text: screen.detail.description
                wrapMode: Text.WordWrap
                font.pixelSize: screen.kivora.scale.body
                color: Theme.text
            }

            // Where to buy it: the merchant's stores.
            Column {
                id: storesColumn
                objectName: "detailStores"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: description.bottom
                anchors.topMargin: screen.kivora.scale.margin
                spacing: screen.kivora.scale.spacing
                visible: screen.detail.stores.shown

                Text {
                    objectName: "detailStoresTitle"
                    width: parent.width
                    text: screen.detail.stores.title + " " + screen.detail.stores.merchantName
                    wrapMode: Text.WordWrap
                    font.pixelSize: screen.kivora.scale.title
                    font.bold: true
                    color: Theme.text
                }
                Repeater {
                    model: screen.detail.stores.stores
                    Text {
                        required property string modelData
                        // Ids outside a delegate are in its scope; Qt 6.4's linter does not look there.
                        // qmllint disable unqualified
                        width: storesColumn.width
                        text: "\u2022 " + modelData
                        wrapMode: Text.WordWrap
                        font.pixelSize: screen.kivora.scale.body
                        // qmllint enable unqualified
                        color: Theme.secondaryText
                    }
                }
            }
        }
    }
}
