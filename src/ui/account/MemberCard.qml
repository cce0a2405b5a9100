// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora
import Kivora.Common
import Kivora.Discounts
import Kivora.Account

// The member card, an overlay: the card number as a Code 128 band and as a QR code, each
// across the window's full width on white, and the member's name beneath. It scrolls
// where the window is too short for both codes.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property MemberCardModel model: kivora.accountScreens.memberCard

    color: Theme.background
    MouseArea { anchors.fill: parent }

    Flickable {
        anchors.fill: parent
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: card.height + screen.kivora.scale.margin * 2
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // White in every theme: the codes' quiet zones and the texts read alike on it.
        Rectangle {
            y: screen.kivora.scale.margin
            width: parent.width
            height: card.height
            color: "#FFFFFF"
        }
        Column {
            id: card
            y: screen.kivora.scale.margin
            width: parent.width
            bottomPadding: screen.kivora.scale.margin

            BarcodeView {
                objectName: "memberCardBarcode"
                width: parent.width
                height: implicitHeight
                text: screen.model.code
                qr: false
            }
            Text {
                objectName: "memberCardNumber"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                color: Theme.cardText
                font.pixelSize: screen.kivora.scale.title
                font.letterSpacing: 2
                text: screen.model.code
            }
            BarcodeView {
                objectName: "memberCardQr"
                width: parent.width
                height: implicitHeight
                text: screen.model.code
                qr: true
            }
            Text {
                objectName: "memberCardName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.cardText
                font.pixelSize: screen.kivora.scale.heading
                font.bold: true
                text: screen.model.name
            }
        }
    }
}
