// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// Keeps the focused field of a scrolling form above the on-screen keyboard: while the input
// method's rectangle covers the form's lower part, the form gets that much room at its end
// and scrolls the field into what is left uncovered.
Item {
    id: room

    required property Flickable flickable
    // Space kept between the field and the keyboard.
    property real gap: 8

    // The keyboard's rectangle in window coordinates (empty: no keyboard).
    function reveal(keyboard) {
        const win = room.Window.window
        const top = flickable.mapToItem(null, 0, 0).y
        const covered = keyboard.height > 0 ? Math.max(0, top + flickable.height - keyboard.y) : 0
        flickable.bottomMargin = Math.min(covered, flickable.height)
        const field = win ? win.activeFocusItem : null
        if (!field || covered <= 0)
            return
        for (let p = field; p !== flickable.contentItem; p = p.parent)
            if (!p)
                return // the focus is outside this form
        const bottom = field.mapToItem(null, 0, field.height).y + gap
        const overflow = bottom - (top + flickable.height - covered)
        if (overflow > 0)
            flickable.contentY += overflow
    }

    // Qt 6.4's linter does not know the input method's type.
    // qmllint disable
    Connections {
        target: Qt.inputMethod
        function onKeyboardRectangleChanged() { room.reveal(Qt.inputMethod.keyboardRectangle) }
    }
    Connections {
        target: room.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() { room.reveal(Qt.inputMethod.keyboardRectangle) }
    }
    // qmllint enable
}
