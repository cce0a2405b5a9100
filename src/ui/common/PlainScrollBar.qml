import QtQuick
import QtQuick.Templates as T
import Kivora.Common

// A scroll bar drawn as the Material style draws one: a handle, and a track while it can be
// dragged, that show while the view scrolls and fade out a while after it stops.
T.ScrollBar {
    id: bar

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: interactive ? 1 : 2
    visible: policy !== T.ScrollBar.AlwaysOff
    minimumSize: orientation === Qt.Horizontal ? height / width : width / height

    contentItem: Rectangle {
        id: handle
        implicitWidth: bar.interactive ? 13 : 4
        implicitHeight: bar.interactive ? 13 : 4
        color: bar.pressed ? Theme.scrollHandlePressed
                           : bar.interactive && bar.hovered ? Theme.scrollHandleHovered : Theme.scrollHandle
        opacity: 0
    }

    background: Rectangle {
        id: track
        implicitWidth: bar.interactive ? 16 : 4
        implicitHeight: bar.interactive ? 16 : 4
        visible: bar.interactive
        color: Theme.scrollTrack
        opacity: 0
    }

    states: State {
        name: "shown"
        when: bar.policy === T.ScrollBar.AlwaysOn || (bar.active && bar.size < 1)
        PropertyChanges { target: handle; opacity: 1 }
        PropertyChanges { target: track; opacity: 1 }
    }
    transitions: [
        Transition {
            to: "shown"
            NumberAnimation { targets: [handle, track]; property: "opacity" }
        },
        Transition {
            from: "shown"
            SequentialAnimation {
                PauseAnimation { duration: 2450 }
                NumberAnimation { targets: [handle, track]; property: "opacity" }
            }
        }
    ]
}
