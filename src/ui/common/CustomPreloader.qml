// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora.Common

// The loading overlay: an opaque panel with the loading text and an activity indicator.
// The screen that uses it shows and hides it.
Rectangle {
    id: overlay

    required property CustomPreloaderModel preloader
    required property DisplayScale sizes

    color: Theme.background

    // Swallows taps and drags meant for what lies beneath.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Column {
        anchors.centerIn: parent
        spacing: 16

        BusyIndicator {
            objectName: "busyIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            running: overlay.visible
        }
        Text {
            objectName: "loadingText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: overlay.preloader.loadingText
            color: Theme.text
            font.pixelSize: overlay.sizes.body
        }
    }
}
