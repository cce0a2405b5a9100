import QtQuick
import Kivora.Common

// The tint behind a flat button while it is hovered, pressed or has the keyboard focus, as
// the Material style's ripple shows it (without the wave that spreads from the press point).
Rectangle {
    property bool active: false
    property bool pressed: false
    property bool round: false

    radius: round ? width / 2 : 0
    color: pressed ? Theme.ripplePressed : Theme.ripple
    opacity: active || pressed ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 120 } }
}
