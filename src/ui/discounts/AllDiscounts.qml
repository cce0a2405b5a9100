// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Kivora
import Kivora.Common
import Kivora.Discounts

// The list of all discounts (tab 0) under the search and sort panel.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property AllDiscountsModel list: kivora.discountScreens.allDiscounts

    color: Theme.background

    Binding {
        target: screen.list
        property: "actionBarHeight"
        value: Math.max(0, screen.kivora.deviceSizes.deviceHeight - screen.height)
    }

    DiscountList {
        id: rows
        objectName: "allDiscountsList"
        anchors.left: parent.left
        anchors.right: parent.right
        y: screen.list.listTop
        height: screen.list.listHeight
        list: screen.list
        sizes: screen.kivora.scale
        freshness: screen.kivora.freshness.allDiscounts
        stale: screen.kivora.freshness.stale
    }

    ListOptions {
        objectName: "searchSortModule"
        anchors.left: parent.left
        anchors.right: parent.right
        y: screen.list.searchPanelTop
        // Above the list, so the options open over it.
        z: 2
        panel: screen.list.searchSortModule
        sizes: screen.kivora.scale
    }

    Text {
        objectName: "noResultsText"
        x: screen.kivora.scale.margin
        // Under the list's "Обновено" line, not over it.
        y: rows.y + (rows.headerItem ? rows.headerItem.height : 0) + screen.kivora.scale.margin
        width: parent.width - 2 * x
        visible: screen.list.searchSortModule.noResultsShown
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        text: screen.list.searchSortModule.noResultsText
        color: Theme.secondaryText
        font.pixelSize: screen.kivora.scale.body
    }
}
