// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Kivora.Common
import Kivora.Discounts

// The search and sort bar: the search field, the "order by" label, the options button and,
// below the bar when opened, the list of sort options.
Item {
    id: bar

    required property SearchSortModule panel
    required property DisplayScale sizes

    height: panel.barHeight

    Binding { target: bar.panel; property: "hostWidth"; value: Math.round(bar.width) }

    Rectangle {
        objectName: "searchBar"
        x: bar.panel.barMargin
        width: bar.panel.barWidth
        height: bar.panel.barHeight
        radius: 4
        color: Theme.surface
        border.color: Theme.mist

        TextField {
            id: search
            objectName: "searchField"
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.right: orderBy.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            height: Math.max(implicitHeight, 48)
            placeholderText: bar.panel.searchPrompt
            text: bar.panel.searchText
            inputMethodHints: Qt.ImhNoPredictiveText
            // Room for the clear button at the right end.
            rightPadding: clearButton.visible ? clearButton.width : leftPadding
            Accessible.role: Accessible.EditableText
            Accessible.name: bar.panel.searchPrompt
            onTextEdited: bar.panel.searchText = text
        }

        ToolButton {
            id: clearButton
            objectName: "clearSearch"
            anchors.right: search.right
            anchors.verticalCenter: search.verticalCenter
            // The glyph stays small; the finger gets the full square.
            width: Math.max(48, bar.sizes.icon)
            height: Math.max(48, bar.sizes.icon)
            padding: 0
            visible: bar.panel.clearButtonVisible
            focusPolicy: Qt.NoFocus
            text: "\u00D7"
            font.pixelSize: bar.sizes.heading
            Accessible.role: Accessible.Button
            Accessible.name: bar.panel.clearSearchName
            onClicked: bar.panel.clearSearch()
        }

        Text {
            id: orderBy
            objectName: "orderByLabel"
            anchors.right: optionsPicture.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            // The chosen order once there is one; the search field keeps most of the bar.
            text: bar.panel.chosenSortText.length > 0 ? bar.panel.chosenSortText : bar.panel.orderByLabel
            width: Math.min(implicitWidth, bar.width * 0.4)
            elide: Text.ElideRight
            color: Theme.secondaryText
            font.pixelSize: bar.sizes.secondary
        }

        Image {
            id: optionsPicture
            objectName: "openListGroupPicture"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.rightMargin: bar.panel.optionsButtonMargin
            anchors.topMargin: bar.panel.optionsButtonMargin
            width: bar.panel.optionsButtonWidth
            height: bar.panel.optionsButtonHeight
            source: bar.panel.optionsButtonSource
        }

        // The picture keeps its size; the touch area around it is a finger's.
        Item {
            id: optionsButton
            objectName: "openListGroup"
            anchors.right: parent.right
            anchors.top: parent.top
            width: Math.max(48, optionsPicture.width)
            height: Math.max(48, optionsPicture.height)
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: bar.panel.chosenSortText.length > 0
                             ? bar.panel.orderByLabel + " " + bar.panel.chosenSortText : bar.panel.orderByLabel
            Accessible.onPressAction: bar.panel.openListGroup()

            MouseArea {
                anchors.fill: parent
                onClicked: bar.panel.openListGroup()
            }
            Keys.onSpacePressed: bar.panel.openListGroup()
        }
    }

    Connections {
        target: bar.panel
        function onFocusOptionsButtonRequested() { optionsButton.forceActiveFocus() }
    }

    // While the options are open, a tap anywhere else in the window closes them and goes no
    // further; taps on the list and on the options button pass through to them.
    MouseArea {
        objectName: "outsideOptions"
        parent: bar.Window.window ? bar.Window.window.contentItem : bar
        anchors.fill: parent
        z: 10000
        visible: bar.panel.optionsOpen && bar.visible
        onPressed: (mouse) => {
            const overList = optionsList.contains(mapToItem(optionsList, mouse.x, mouse.y))
            const overButton = optionsButton.contains(mapToItem(optionsButton, mouse.x, mouse.y))
            if (overList || overButton)
                mouse.accepted = false
            else
                bar.panel.closeOptions()
        }
    }

    Rectangle {
        id: optionsList
        objectName: "optionsList"
        visible: bar.panel.optionsOpen
        anchors.right: parent.right
        anchors.rightMargin: bar.panel.barMargin
        y: bar.panel.optionsListTop
        width: bar.panel.optionsListWidth
        height: options.contentHeight
        color: "white"
        border.color: Theme.mist

        ListView {
            id: options
            anchors.fill: parent
            interactive: false
            model: bar.panel.options
            currentIndex: bar.panel.selectedOption
            delegate: ListOptionsRenderer {
                // Ids outside a delegate are in its scope; Qt 6.4's linter does not look there.
                // qmllint disable unqualified
                width: options.width
                panel: bar.panel
                sizes: bar.sizes
                caret: ListView.isCurrentItem && options.activeFocus
                onTapped: bar.panel.chooseSortOption(index)
                // qmllint enable unqualified
            }
        }
    }
}
