// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// The splash picture in letterbox: as wide as the window, centred vertically, on the
// picture's own dark edge colour.
Rectangle {
    id: splash

    property alias source: picture.source

    color: Theme.primaryDark

    Image {
        id: picture
        objectName: "splashPicture"
        width: splash.width
        height: implicitWidth > 0 ? splash.width * implicitHeight / implicitWidth : 0
        y: (splash.height - height) / 2
        fillMode: Image.PreserveAspectFit
        smooth: true
        asynchronous: false
    }
}
