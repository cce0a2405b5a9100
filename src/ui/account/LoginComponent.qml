// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora
import Kivora.Common
import Kivora.Discounts
import Kivora.Account

// The login screen, an overlay: phone number, PIN, the connect button, the error text and the
// two information texts; the loading overlay covers it while connecting.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property LoginComponentModel model: kivora.accountScreens.loginComponent

    color: Theme.background
    // The overlay takes every tap and drag that would reach the screens beneath.
    MouseArea { anchors.fill: parent }

    KeyboardRoom { flickable: flick }

    Flickable {
        id: flick
        anchors.fill: parent
        // Vertical only: a sideways drag stays a swipe for the home view.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: Math.max(height, form.height + 40)
        clip: true

        // A tap beside the inputs takes the focus from them, which closes the keyboard.
        MouseArea {
            width: flick.width
            height: flick.contentHeight
            onClicked: screen.forceActiveFocus()
        }

        Column {
            id: form
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 10

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: screen.kivora.picture(screen.kivora.homeView.logoSource)
            }
            Text {
                width: parent.width
                text: screen.model.enterPhoneNumberTitle
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: screen.kivora.scale.body
            }
            TextField {
                // A drag across the field stays a swipe, not a selection.
                selectByMouse: false
                objectName: "phone_number"
                width: parent.width
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.EditableText
                Accessible.name: screen.model.enterPhoneNumberTitle
                text: screen.model.phoneNumber
                inputMethodHints: Qt.ImhDialableCharactersOnly
                onTextEdited: screen.model.phoneNumber = text
            }
            Text {
                width: parent.width
                text: screen.model.enterPinTitle
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: screen.kivora.scale.body
            }
            TextField {
                // A drag across the field stays a swipe, not a selection.
                selectByMouse: false
                objectName: "pin"
                width: parent.width
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.EditableText
                Accessible.name: screen.model.enterPinTitle
                text: screen.model.pin
                echoMode: screen.kivora.accountScreens.loginPin.shown ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                onTextEdited: screen.model.pin = text
                Keys.onReturnPressed: screen.model.pinEnterPressed()
                Keys.onEnterPressed: screen.model.pinEnterPressed()
            }
            CheckBox {
                objectName: "showPin"
                text: screen.kivora.accountScreens.loginPin.label
                checked: screen.kivora.accountScreens.loginPin.shown
                focusPolicy: Qt.NoFocus
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.CheckBox
                Accessible.name: text
                onClicked: screen.kivora.accountScreens.loginPin.toggle()
            }
            FilledButton {
                objectName: "sendRequestBtn"
                sizes: screen.kivora.scale
                x: screen.model.buttonMargin
                width: parent.width - 2 * screen.model.buttonMargin
                text: screen.model.connectBtnTitle
                enabled: screen.model.sendRequestBtnEnabled
                onClicked: screen.model.sendRequest()
            }
            Text {
                objectName: "errorMsgTxt"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: screen.model.errorMsgTxt
                color: Theme.accent
                font.pixelSize: screen.kivora.scale.body
            }
            Text {
                objectName: "forgottenPin"
                width: parent.width
                height: contentHeight + screen.model.textAreaExtraHeight
                wrapMode: Text.Wrap
                text: screen.model.forgottenPin
                color: Theme.secondaryText
                font.pixelSize: screen.kivora.scale.secondary
            }
            Text {
                objectName: "forMoreInformation"
                width: parent.width
                height: contentHeight + screen.model.textAreaExtraHeight
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                // Rich text takes its link colour from a style sheet, not from linkColor.
                text: "<style>a { color: " + Theme.primaryText + "; }</style>" + screen.model.forMoreInformation
                color: Theme.secondaryText
                linkColor: Theme.primaryText
                font.pixelSize: screen.kivora.scale.secondary
                onLinkActivated: link => {
                    if (screen.model.isOpenableLink(link))
                        Qt.openUrlExternally(link)
                }
            }
        }
    }

    CustomPreloader {
        objectName: "connectingOverlay"
        anchors.fill: parent
        preloader: screen.model.preloader
        sizes: screen.kivora.scale
        visible: screen.model.connecting
    }
}
