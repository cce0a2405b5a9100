import QtQuick
import QtQuick.Templates as T
import Kivora.Common

// A flat tool button drawn as the Material style draws one: its text (or the picture given
// as contentItem) over the press highlight, at least the style's 48 pixels square.
T.ToolButton {
    id: button

    property color foreground: Theme.controlText

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: PressHighlight {
        implicitWidth: 48
        implicitHeight: 48
        // A circle behind a square content, the whole button behind a wide one.
        round: button.contentItem.width <= button.contentItem.height
        width: round ? button.height * Math.SQRT1_2 : button.width
        height: round ? width : button.height
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        active: button.enabled && (button.down || button.visualFocus || button.hovered)
        pressed: button.pressed
    }
}
