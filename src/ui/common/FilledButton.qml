// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora.Common

// A button that draws its own background, filled or outlined, so it reads as a button on
// every renderer (the style's raised look depends on a shadow not every renderer draws).
Button {
    id: button

    required property DisplayScale sizes
    property bool outlined: false
    // Work it started is running: a spinner stands in for the text, the size stays (the
    // caller disables the button too).
    property bool busy: false

    // As the language file writes it, not in the style's capitals.
    font.capitalization: Font.MixedCase
    leftPadding: sizes.margin * 2
    rightPadding: sizes.margin * 2
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        implicitHeight: Math.max(48, button.sizes.body * 3)
        radius: 4
        color: button.outlined ? (button.down ? Theme.mist : Theme.surface)
                               : !button.enabled ? Theme.mist : button.down ? Theme.primaryDark : Theme.primary
        border.color: button.outlined ? Theme.primaryText : "transparent"
    }
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.outlined ? Theme.primaryText : button.enabled ? Theme.textOnPrimary : Theme.secondaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        opacity: button.busy ? 0 : 1
    }

    BusyIndicator {
        objectName: "busy"
        anchors.centerIn: parent
        height: parent.height * 0.7
        width: height
        visible: button.busy
        running: button.busy
    }
}
