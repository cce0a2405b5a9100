pragma Singleton
import QtQuick

// The club's colours, as the artwork draws them.
QtObject {
    readonly property color primary: "#0E5E63"
    readonly property color primaryDark: "#094044"
    readonly property color accent: "#F07B3F"
    readonly property color background: "#FBF5EC"
    readonly property color surface: "#FFFFFF"
    readonly property color mist: "#E3E9E8"
    readonly property color text: "#26302F"
    readonly property color secondaryText: "#5E6C6D"
    readonly property color textOnPrimary: "#FBF5EC"
}
