// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora
import Kivora.Common
import Kivora.Discounts
import Kivora.Account

// The settings screen, an overlay: the account's phone number and PIN to look at, the
// member's details to edit, the save and cancel buttons and the error label. It scrolls.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property SettingsComponentModel model: kivora.accountScreens.settingsComponent

    color: Theme.background
    MouseArea { anchors.fill: parent }

    Connections {
        target: screen.model
        function onScrollToErrorRequested() {
            flick.contentY = Math.max(0, Math.min(errorLabel.y + errorLabel.height + 20 - flick.height,
                                                  flick.contentHeight - flick.height))
        }
        function onScrollToTopRequested() { flick.contentY = 0 }
    }

    KeyboardRoom { flickable: flick }

    Flickable {
        id: flick
        anchors.fill: parent
        // Vertical only: a sideways drag stays a swipe for the home view.
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: form.height + 40
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // A tap beside the inputs takes the focus from them, which closes the keyboard.
        MouseArea {
            width: flick.width
            height: Math.max(flick.height, flick.contentHeight)
            onClicked: screen.forceActiveFocus()
        }

        Column {
            id: form
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 8

            component Title: Text {
                width: parent ? parent.width : 0
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                // Ids outside a delegate are in its scope; Qt 6.4's linter does not look there.
                // qmllint disable unqualified
                font.pixelSize: screen.kivora.scale.secondary
                // qmllint enable unqualified
            }

            // Why the input above blocks the save; collapsed while it does not.
            component FieldError: Text {
                width: parent ? parent.width : 0
                visible: text.length > 0
                wrapMode: Text.Wrap
                color: Theme.accent
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                // qmllint disable unqualified
                font.pixelSize: screen.kivora.scale.secondary
                // qmllint enable unqualified
            }

            Title { text: screen.model.phoneNumberTitle }
            TextField {
                // A drag across the field stays a swipe, not a selection.
                selectByMouse: false
                objectName: "phone_number"
                width: parent.width
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.EditableText
                Accessible.name: screen.model.phoneNumberTitle
                readOnly: true
                text: screen.model.phoneNumber
            }
            Title { text: screen.model.pinTitle }
            TextField {
                // A drag across the field stays a swipe, not a selection.
                selectByMouse: false
                objectName: "pin"
                width: parent.width
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.EditableText
                Accessible.name: screen.model.pinTitle
                readOnly: true
                text: screen.kivora.accountScreens.settingsPin.shown ? screen.model.pin : screen.model.maskedPin
            }
            CheckBox {
                objectName: "showPin"
                text: screen.kivora.accountScreens.settingsPin.label
                checked: screen.kivora.accountScreens.settingsPin.shown
                focusPolicy: Qt.NoFocus
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.CheckBox
                Accessible.name: text
                onClicked: screen.kivora.accountScreens.settingsPin.toggle()
            }
            Title { text: screen.model.emailTitle }
            TextField {
                // A drag across the field stays a swipe, not a selection.
                selectByMouse: false
                objectName: "email"
                width: parent.width
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.EditableText
                Accessible.name: screen.model.emailTitle
                text: screen.model.email
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onTextEdited: screen.model.email = text
            }
            FieldError {
                objectName: "emailError"
                text: screen.model.emailError
            }
            Title { text: screen.model.firstNameTitle }
            TextField {
                // A drag across the field stays a swipe, not a selection.
                selectByMouse: false
                objectName: "first_name"
                width: parent.width
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.EditableText
                Accessible.name: screen.model.firstNameTitle
                text: screen.model.firstName
                onTextEdited: screen.model.firstName = text
            }
            FieldError {
                objectName: "first_nameError"
                text: screen.model.firstNameError
            }
            Title { text: screen.model.lastNameTitle }
            TextField {
                // A drag across the field stays a swipe, not a selection.
                selectByMouse: false
                objectName: "last_name"
                width: parent.width
                height: Math.max(implicitHeight, 48)
                Accessible.role: Accessible.EditableText
                Accessible.name: screen.model.lastNameTitle
                text: screen.model.lastName
                onTextEdited: screen.model.lastName = text
            }
            FieldError {
                objectName: "last_nameError"
                text: screen.model.lastNameError
            }
            Title { text: screen.model.dobTitle }
            AccountDateSpinner {
                objectName: "dob"
                anchors.horizontalCenter: parent.horizontalCenter
                date: screen.model.dob
                names: screen.kivora.controlNames
                sizes: screen.kivora.scale
            }
            Row {
                spacing: 20
                RadioButton {
                    objectName: "gender_m"
                    height: Math.max(implicitHeight, 48)
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: text
                    text: screen.model.maleTitle
                    checked: screen.model.genderMale
                    onClicked: screen.model.genderMale = true
                }
                RadioButton {
                    objectName: "gender_f"
                    height: Math.max(implicitHeight, 48)
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: text
                    text: screen.model.femaleTitle
                    checked: !screen.model.genderMale
                    onClicked: screen.model.genderMale = false
                }
            }
            Row {
                spacing: 12
                anchors.horizontalCenter: parent.horizontalCenter
                FilledButton {
                    objectName: "updateUserDetailstBtn"
                    sizes: screen.kivora.scale
                    text: screen.model.updateBtnTitle
                    enabled: screen.model.updateBtnEnabled && !screen.model.saving
                    busy: screen.model.saving
                    onClicked: screen.model.updateUserDetails()
                }
                FilledButton {
                    objectName: "cancelUserDetailsBtn"
                    sizes: screen.kivora.scale
                    outlined: true
                    text: screen.model.cancelBtnTitle
                    onClicked: screen.model.cancel()
                }
            }
            Text {
                id: errorLabel
                objectName: "errorLabel"
                width: parent.width
                // Collapsed, it takes no room in the column.
                visible: screen.model.errorLabelShown
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: screen.model.errorText
                color: Theme.accent
                font.pixelSize: screen.kivora.scale.body
            }
            // The colour theme: applied at once and kept on this device, apart from the details.
            Title { text: screen.kivora.theme.title }
            Flow {
                objectName: "themeChoice"
                width: parent.width
                spacing: 8
                Repeater {
                    model: [
                        { choice: ThemeChoice.System, name: screen.kivora.theme.systemName },
                        { choice: ThemeChoice.Light, name: screen.kivora.theme.lightName },
                        { choice: ThemeChoice.Dark, name: screen.kivora.theme.darkName }
                    ]
                    RadioButton {
                        required property var modelData
                        objectName: "theme" + modelData.choice
                        height: Math.max(implicitHeight, 48)
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: text
                        text: modelData.name
                        // Ids outside a delegate are in its scope; Qt 6.4's linter does not look there.
                        // qmllint disable unqualified
                        checked: screen.kivora.theme.choice === modelData.choice
                        onClicked: screen.kivora.theme.choose(modelData.choice)
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }
}
