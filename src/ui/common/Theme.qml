pragma Singleton
import QtQuick

// The club's colours, as the artwork draws them, in the light and the dark theme. The
// window sets `dark` from the theme choice. The rows' cards and the member card's codes stay
// light in both: their texts keep the colours the rows are drawn with.
QtObject {
    property bool dark: false

    readonly property color primary: "#0E5E63"
    readonly property color primaryDark: "#094044"
    readonly property color accent: "#F07B3F"
    readonly property color background: dark ? "#121C1C" : "#FBF5EC"
    readonly property color surface: dark ? "#1E2A2A" : "#FFFFFF"
    readonly property color mist: dark ? "#2C3B3B" : "#E3E9E8"
    readonly property color text: dark ? "#E6EEEC" : "#26302F"
    readonly property color secondaryText: dark ? "#A9B8B7" : "#5E6C6D"
    readonly property color textOnPrimary: "#FBF5EC"
    // Teal text: darker on light, lighter on dark.
    readonly property color primaryText: dark ? "#6FC7C2" : "#0E5E63"
    readonly property color warning: dark ? "#FFB4AB" : "#B3261E"
    // A row's card and its pressed look: light in both themes.
    readonly property color card: "#FFFFFF"
    readonly property color cardPressed: "#E3E9E8"
    readonly property color cardText: "#26302F"

    // The first screen's controls in the Material style's colours (its accent is ours), so
    // that they match the controls of the other screens.
    readonly property color controlText: dark ? "#FFFFFF" : "#DD000000"
    readonly property color hint: dark ? "#4CFFFFFF" : "#60000000"
    readonly property color selectedText: "#FFFFFF"
    // Behind a control that is hovered or has the focus; twice over while it is pressed.
    readonly property color ripple: dark ? "#20FFFFFF" : "#10000000"
    readonly property color ripplePressed: dark ? "#3CFFFFFF" : "#1F000000"
    readonly property color scrollHandle: dark ? "#40FFFFFF" : "#40000000"
    readonly property color scrollHandleHovered: dark ? "#60FFFFFF" : "#60000000"
    readonly property color scrollHandlePressed: dark ? "#80FFFFFF" : "#80000000"
    readonly property color scrollTrack: "#0E000000"
}
