// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora
import Kivora.Common
import Kivora.Discounts
import Kivora.Account

// The purchase history (tab 2): the search and sort bar at the top, the purchases below it
// down to the bottom, and the message that takes room only while it has a text.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property SalesHistoryModel model: kivora.accountScreens.salesHistory

    color: Theme.background
    ListOptions {
        id: bar
        objectName: "searchSortModule"
        y: screen.model.searchPanelTop
        width: screen.width
        z: 2
        panel: screen.model.searchSortModule
        sizes: screen.kivora.scale
    }

    // What the member saved in all, and when the purchases were last refreshed.
    Column {
        id: summary
        objectName: "salesSummary"
        anchors.top: bar.bottom
        anchors.topMargin: visible ? screen.kivora.scale.spacing : 0
        x: screen.kivora.scale.margin
        width: screen.width - 2 * x
        height: visible ? implicitHeight : 0
        visible: totalSaved.text.length > 0 || freshness.text.length > 0

        Text {
            id: totalSaved
            objectName: "totalSaved"
            width: parent.width
            visible: text.length > 0
            text: screen.model.totalSaved
            wrapMode: Text.WordWrap
            color: Theme.primaryText
            font.pixelSize: screen.kivora.scale.title
            font.bold: true
        }
        FreshnessLine {
            id: freshness
            width: parent.width
            text: screen.kivora.freshness.salesHistory
            stale: screen.kivora.freshness.stale
            sizes: screen.kivora.scale
        }
    }

    // The text keeps its own height; the area around it takes room only while it shows.
    Item {
        id: messageArea
        anchors.top: summary.bottom
        width: screen.width
        height: screen.model.messageShown ? message.implicitHeight + 10 : 0
        visible: screen.model.messageShown

        Text {
            id: message
            objectName: "no_sales"
            x: 20
            y: 10
            width: screen.width - 40
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: screen.model.message
            color: Theme.secondaryText
            font.pixelSize: screen.kivora.scale.body
        }
    }

    Text {
        id: noResults
        objectName: "noResultsText"
        anchors.top: messageArea.bottom
        anchors.topMargin: visible ? screen.kivora.scale.margin : 0
        x: screen.kivora.scale.margin
        width: screen.width - 2 * x
        height: visible ? implicitHeight : 0
        visible: screen.model.searchSortModule.noResultsShown
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        text: screen.model.searchSortModule.noResultsText
        color: Theme.secondaryText
        font.pixelSize: screen.kivora.scale.body
    }

    ListView {
        id: salesList
        objectName: "salesList"
        anchors.top: noResults.bottom
        anchors.topMargin: 5
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: screen.model
        ScrollBar.vertical: ScrollBar {}
        // Rows cannot be opened: a tap on one does nothing.
        delegate: SalesRenderer {
            width: ListView.view.width
            // Ids outside a delegate are in its scope; Qt 6.4's linter does not look there.
            // qmllint disable unqualified
            history: screen.model
            sizes: screen.kivora.scale
            // qmllint enable unqualified
        }
    }
}
