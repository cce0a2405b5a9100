import QtQuick
import QtQuick.Controls
import Kivora

// The rows of one discount list. Delegates are reused and load their pictures off the
// user-interface thread, so scrolling stays smooth.
ListView {
    id: view

    required property DiscountsListModel list
    required property DisplayScale sizes

    model: list
    clip: true
    reuseItems: true
    cacheBuffer: 400
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    delegate: DiscountsRenderer {
        width: view.width
        screen: view.list.screen
        sizes: view.sizes
        selected: index === view.list.selectedIndex
        onTapped: view.list.tap(index)
    }
}
