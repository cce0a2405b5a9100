// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora.Common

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

    // One size for the three names: the body size, or less where the longest name would
    // not fit its tab.
    FontMetrics { id: nameMetrics; font.pixelSize: bar.sizes.body; font.bold: true }
    readonly property int nameSize: {
        let widest = 0
        for (const name of navigation.items)
            widest = Math.max(widest, nameMetrics.advanceWidth(name))
        const room = width / Math.max(1, navigation.items.length) - 6
        return widest <= room ? sizes.body : Math.max(sizes.smallest, Math.floor(sizes.body * room / widest))
    }

    Repeater {
        model: bar.navigation.items

        TabButton {
            id: button

            required property int index
            required property string modelData

            objectName: "tabButton" + index
            // Ids outside a delegate are in its scope; Qt 6.4's linter does not look there.
            // qmllint disable unqualified
            height: bar.height
            padding: 0
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData
            contentItem: Text {
                objectName: "tabText" + button.index
                text: button.modelData
                font.bold: true
                // The longest name shrinks to its tab's width rather than lose letters.
                fontSizeMode: Text.Fit
                minimumPixelSize: bar.sizes.smallest
                font.pixelSize: bar.nameSize
                leftPadding: 3
                rightPadding: 3
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: button.checked ? Theme.primaryText : Theme.secondaryText
            }
            onClicked: bar.navigation.tap(index)
            // qmllint enable unqualified
        }
    }
}
