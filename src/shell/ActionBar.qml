// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kivora
import Kivora.Common

// The action bar: the logo button on the left in every state, and on the right the
// settings button or the log-out button, as the home view's state says. No title.
ToolBar {
    id: bar

    required property Kivora kivora
    readonly property KivoraHomeView homeView: kivora.homeView

    padding: 4
    contentHeight: Math.max(start.implicitHeight, end.implicitHeight)
    implicitHeight: contentHeight + topPadding + bottomPadding

    background: Rectangle { color: Theme.primary }

    // A button in the bar: a picture, or the back arrow's glyph, centred on the bar's line.
    component BarButton: ToolButton {
        anchors.verticalCenter: parent.verticalCenter
        padding: 2
        // A finger's room, however small the picture.
        implicitWidth: Math.max(48, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
    }

    Row {
        id: start
        anchors.verticalCenter: parent.verticalCenter

        BarButton {
            objectName: "backArrow"
            visible: bar.kivora.backArrow.visible
            text: "\u2190"
            font.pixelSize: bar.kivora.scale.heading
            font.bold: true
            Material.foreground: Theme.textOnPrimary
            Accessible.name: bar.kivora.controlNames.back
            onClicked: bar.kivora.backArrow.tap()
        }

        BarButton {
            objectName: "logoButton"
            Accessible.name: bar.kivora.controlNames.logo
            contentItem: Image {
                source: bar.kivora.picture(bar.homeView.logoSource)
                fillMode: Image.Pad
            }
            onClicked: bar.homeView.navigationContent_clickHandler()
        }
    }

    Row {
        id: end
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        BarButton {
            objectName: "memberCardButton"
            visible: bar.homeView.cardButtonVisible
            Accessible.name: bar.kivora.controlNames.memberCard
            contentItem: Image {
                source: bar.kivora.picture(bar.homeView.cardIconSource)
                fillMode: Image.Pad
            }
            onClicked: bar.homeView.memberCard_clickHandler()
        }

        BarButton {
            objectName: "settingsButton"
            visible: bar.homeView.settingsButtonVisible
            Accessible.name: bar.kivora.controlNames.settings
            contentItem: Image {
                source: bar.kivora.picture(bar.homeView.settingsIconSource)
                fillMode: Image.Pad
            }
            onClicked: bar.homeView.actionContent_clickHandler()
        }

        BarButton {
            objectName: "logoutButton"
            visible: bar.homeView.logoutButtonVisible
            Accessible.name: bar.kivora.controlNames.logout
            contentItem: Image {
                source: bar.kivora.picture(bar.homeView.logoutIconSource)
                fillMode: Image.Pad
            }
            onClicked: bar.homeView.actionContent_clickHandler()
        }
    }
}
