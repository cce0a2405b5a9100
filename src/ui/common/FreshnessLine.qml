// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Kivora.Common

// One line under a list's search bar: when its data was last refreshed, or the plain notice
// that the stored copy shows because the update failed. Takes no room while empty.
Text {
    id: line

    property bool stale: false
    required property DisplayScale sizes

    objectName: "freshnessLine"
    visible: text.length > 0
    wrapMode: Text.WordWrap
    color: stale ? Theme.warning : Theme.secondaryText
    font.pixelSize: sizes.secondary
    font.bold: stale
}
