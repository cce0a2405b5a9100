import QtQuick
import Kivora

// Where the home view puts one of its screens: its horizontal position, stacking level and
// visibility. The screen itself fills the place.
Item {
    required property ScreenHandle handle

    x: handle.x
    z: handle.z
    visible: handle.visible
    // Under an overlay: the keyboard's Tab passes it by (CoveredTabFilter).
    readonly property bool covered: !handle.onTop
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
}
