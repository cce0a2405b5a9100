import QtQuick
import QtQuick.Templates as T
import Kivora.Common

// A one-line text field drawn as the Material style draws one: the prompt in the empty
// field, a line beneath (thicker and in the accent colour while it has the focus), the
// accent cursor and selection, the style's room above and below the text.
T.TextField {
    id: field

    implicitWidth: Math.max(implicitBackgroundWidth,
                            Math.max(contentWidth, prompt.implicitWidth) + leftPadding + rightPadding)
    implicitHeight: Math.max(contentHeight, prompt.implicitHeight) + topPadding + bottomPadding
    topPadding: 8
    bottomPadding: 16

    color: enabled ? Theme.controlText : Theme.hint
    selectionColor: Theme.accent
    selectedTextColor: Theme.selectedText
    placeholderTextColor: Theme.hint
    verticalAlignment: TextInput.AlignVCenter

    cursorDelegate: Rectangle {
        id: cursor
        width: 2
        color: Theme.accent
        visible: field.activeFocus && !field.readOnly && field.selectionStart === field.selectionEnd

        // Blinks while the field has the focus; shows at once whenever it moves.
        Connections {
            target: field
            function onCursorPositionChanged() {
                cursor.opacity = 1
                blink.restart()
            }
        }
        Timer {
            id: blink
            running: field.activeFocus && !field.readOnly && interval > 0
            repeat: true
            interval: Qt.styleHints.cursorFlashTime / 2
            onTriggered: cursor.opacity = cursor.opacity > 0 ? 0 : 1
            onRunningChanged: cursor.opacity = 1
        }
    }

    Text {
        id: prompt
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        visible: field.length === 0 && field.preeditText.length === 0
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        verticalAlignment: field.verticalAlignment
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 120
        y: field.height - field.bottomPadding + 8 - height
        height: field.activeFocus || (field.enabled && field.hovered) ? 2 : 1
        color: field.activeFocus ? Theme.accent
                                 : field.enabled && field.hovered ? Theme.controlText : Theme.hint
    }
}
