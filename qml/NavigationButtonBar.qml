import QtQuick
import QtQuick.Controls
import Kivora

// The tab bar: the three tab names side by side over the full width, one always selected.
// A tap goes to the view model, which decides whether it is a change.
TabBar {
    id: bar

    required property NavigationButtonBarModel navigation
    required property DisplayScale sizes

    height: navigation.barHeight
    // The buttons take the bar's height, not the style's taller default.
    contentHeight: height
    spacing: 0
    currentIndex: navigation.selectedIndex

    background: Rectangle { color: Theme.surface }

    Repeater {
        model: bar.navigation.items

        TabButton {
            id: button

            required property int index
            required property string modelData

            objectName: "tabButton" + index
            height: bar.height
            padding: 0
            contentItem: Text {
                objectName: "tabText" + button.index
                text: button.modelData
                font.bold: true
                // The longest name shrinks to its tab's width rather than lose letters.
                fontSizeMode: Text.Fit
                minimumPixelSize: bar.sizes.smallest
                font.pixelSize: bar.sizes.body
                leftPadding: 2
                rightPadding: 2
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: button.checked ? Theme.primary : Theme.secondaryText
            }
            onClicked: bar.navigation.tap(index)
        }
    }
}
