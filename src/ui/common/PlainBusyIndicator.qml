import QtQuick
import QtQuick.Templates as T
import Kivora.Common

// An activity indicator in the Material style's size and accent colour: an arc that turns
// while running and fades out when it stops.
T.BusyIndicator {
    id: indicator

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 6

    contentItem: Canvas {
        implicitWidth: 48
        implicitHeight: 48
        opacity: indicator.running ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250 } }

        onPaint: {
            const context = getContext("2d")
            const line = width / 12
            context.reset()
            context.lineWidth = line
            context.strokeStyle = Theme.accent
            context.beginPath()
            context.arc(width / 2, height / 2, (Math.min(width, height) - line) / 2, 0, 1.5 * Math.PI)
            context.stroke()
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            running: indicator.running && indicator.visible
        }
    }
}
