// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Kivora
import Kivora.Common

// Where the home view puts one of its screens: its horizontal position, stacking level and
// visibility. The screen's view fills the place; it is built on first use (the handle's
// viewWanted), synchronously when the screen shows, else in the background.
Item {
    id: place

    required property ScreenHandle handle
    required property Kivora kivora
    // The screen's file, compiled when the screen is first wanted.
    required property url file
    // Built ahead of use in the background (incubated), unless its items need building at once.
    property bool incubated: true

    x: handle.x
    z: handle.z
    visible: handle.visible
    // Under an overlay: the keyboard's Tab passes it by (CoveredTabFilter).
    readonly property bool covered: !handle.onTop
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    ViewFile {
        id: file
        source: place.file
        wanted: place.handle.viewWanted
        background: !place.handle.visible
    }
    Loader {
        id: loader
        anchors.fill: parent
        active: file.compiled
        asynchronous: place.incubated && !place.handle.visible
        Component.onCompleted: setSource(place.file, { kivora: place.kivora })
    }
    Binding {
        target: place.handle
        property: "viewBuilt"
        value: loader.status === Loader.Ready || loader.status === Loader.Error
    }
}
