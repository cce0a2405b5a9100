// SPDX-License-Identifier: GPL-3.0-or-later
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
}
