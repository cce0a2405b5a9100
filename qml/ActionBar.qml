import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Kivora

// The action bar: the logo button on the left in every state, and on the right the
// settings button or the log-out button, as the home view's state says. No title.
ToolBar {
    id: bar

    required property Kivora kivora
    readonly property KivoraHomeView homeView: kivora.homeView

    padding: 4

    background: Rectangle { color: Theme.primary }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            objectName: "backArrow"
            visible: bar.kivora.backArrow.visible
            padding: 2
            focusPolicy: Qt.TabFocus
            text: "\u2190"
            font.pixelSize: bar.kivora.scale.heading
            font.bold: true
            Material.foreground: Theme.textOnPrimary
            Accessible.role: Accessible.Button
            Accessible.name: bar.kivora.controlNames.back
            onClicked: bar.kivora.backArrow.tap()
        }

        ToolButton {
            id: logoButton
            objectName: "logoButton"
            padding: 2
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: bar.kivora.controlNames.logo
            contentItem: Image {
                source: bar.kivora.picture(bar.homeView.logoSource)
                fillMode: Image.Pad
            }
            onClicked: bar.homeView.navigationContent_clickHandler()
        }

        Item { Layout.fillWidth: true }

        ToolButton {
            objectName: "memberCardButton"
            visible: bar.homeView.cardButtonVisible
            padding: 2
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: bar.kivora.controlNames.memberCard
            contentItem: Image {
                source: bar.kivora.picture(bar.homeView.cardIconSource)
                fillMode: Image.Pad
            }
            onClicked: bar.homeView.memberCard_clickHandler()
        }

        ToolButton {
            objectName: "settingsButton"
            visible: bar.homeView.settingsButtonVisible
            padding: 2
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: bar.kivora.controlNames.settings
            contentItem: Image {
                source: bar.kivora.picture(bar.homeView.settingsIconSource)
                fillMode: Image.Pad
            }
            onClicked: bar.homeView.actionContent_clickHandler()
        }

        ToolButton {
            objectName: "logoutButton"
            visible: bar.homeView.logoutButtonVisible
            padding: 2
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: bar.kivora.controlNames.logout
            contentItem: Image {
                source: bar.kivora.picture(bar.homeView.logoutIconSource)
                fillMode: Image.Pad
            }
            onClicked: bar.homeView.actionContent_clickHandler()
        }
    }
}
