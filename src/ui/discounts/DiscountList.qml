// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora.Common
import Kivora.Discounts

// The rows of one discount list. Delegates are reused and load their pictures off the
// user-interface thread, so scrolling stays smooth.
ListView {
    id: view

    required property DiscountsListModel list
    required property DisplayScale sizes
    // When the list was refreshed (empty: no line), and whether the update failed.
    property string freshness
    property bool stale: false

    model: list
    clip: true
    reuseItems: true
    cacheBuffer: 400
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    header: Item {
        // The height the view last made room for: a view at its top stays at its top when
        // the line comes or goes, instead of hiding it above.
        property real shownHeight: 0
        // Ids outside a delegate are in its scope; Qt 6.4's linter does not look there.
        // qmllint disable unqualified
        width: view.width
        height: line.visible ? line.implicitHeight + 2 * view.sizes.spacing : 0
        onHeightChanged: {
            if (view.contentY <= -shownHeight + 1)
                view.contentY = -height
            shownHeight = height
        }
        FreshnessLine {
            id: line
            x: view.sizes.margin
            y: view.sizes.spacing
            width: parent.width - 2 * x
            text: view.freshness
            stale: view.stale
            sizes: view.sizes
        }
    }

    delegate: DiscountsRenderer {
        width: view.width
        screen: view.list.screen
        sizes: view.sizes
        selected: index === view.list.selectedIndex
        onTapped: view.list.tap(index)
        // qmllint enable unqualified
    }
}
