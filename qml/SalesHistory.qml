import QtQuick
import QtQuick.Controls
import Kivora

// The purchase history (tab 2): the search and sort bar at the top, the purchases below it
// down to the bottom, and the message that takes room only while it has a text.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property SalesHistoryModel model: kivora.accountScreens.salesHistory
    readonly property var panel: model.searchSortModule

    color: Theme.background

    // The search and sort bar over the panel's view model.
    Item {
        id: bar
        objectName: "searchSortModule"
        x: screen.panel.barMargin
        y: 5
        width: screen.width - 2 * screen.panel.barMargin
        height: screen.panel.barHeight
        z: 2
        Component.onCompleted: screen.panel.hostWidth = Qt.binding(() => screen.width)

        TextField {
            id: searchField
            objectName: "searchField"
            anchors.left: parent.left
            anchors.right: orderByLabel.left
            anchors.rightMargin: 8
            height: parent.height
            placeholderText: screen.panel.searchPrompt
            text: screen.panel.searchText
            onTextEdited: screen.panel.searchText = text
        }
        Text {
            id: orderByLabel
            objectName: "orderByLabel"
            anchors.right: optionsButton.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: screen.panel.orderByLabel
            color: Theme.secondaryText
            font.pixelSize: 14
        }
        Image {
            id: optionsButton
            objectName: "openListGroup"
            anchors.right: parent.right
            anchors.rightMargin: screen.panel.optionsButtonMargin
            y: screen.panel.optionsButtonMargin
            width: screen.panel.optionsButtonWidth
            height: screen.panel.optionsButtonHeight
            source: screen.panel.optionsButtonSource
            activeFocusOnTab: true
            TapHandler { onTapped: screen.panel.openListGroup() }
        }
        Connections {
            target: screen.panel
            function onFocusOptionsButtonRequested() { optionsButton.forceActiveFocus() }
        }
        ListView {
            objectName: "sortOptions"
            visible: screen.panel.optionsOpen
            anchors.right: parent.right
            y: screen.panel.optionsListTop
            width: screen.panel.optionsListWidth
            height: contentHeight
            interactive: false
            model: screen.panel.options
            delegate: Rectangle {
                required property int index
                required property string sortOption
                required property url iconImg
                required property bool selected
                width: ListView.view.width
                height: screen.panel.optionRowHeight
                color: "white"
                Rectangle {
                    anchors.fill: parent
                    anchors.leftMargin: screen.panel.optionInsetX
                    anchors.rightMargin: screen.panel.optionInsetX
                    anchors.topMargin: screen.panel.optionInsetY
                    anchors.bottomMargin: screen.panel.optionInsetY
                    color: parent.selected || optionTap.pressed ? screen.panel.optionActiveColor
                                                                 : screen.panel.optionIdleColor
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: sortOption
                        color: parent.parent.selected || optionTap.pressed ? screen.panel.optionActiveTextColor
                                                                           : screen.panel.optionIdleTextColor
                    }
                    Image {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: screen.panel.optionArrowWidth
                        height: screen.panel.optionArrowHeight
                        source: iconImg
                        visible: iconImg.toString() !== ""
                    }
                }
                TapHandler {
                    id: optionTap
                    onTapped: screen.panel.chooseSortOption(index)
                }
            }
        }
    }

    Text {
        id: message
        objectName: "no_sales"
        anchors.top: bar.bottom
        anchors.topMargin: screen.model.messageShown ? 10 : 0
        x: 20
        width: screen.width - 40
        height: screen.model.messageShown ? implicitHeight : 0
        visible: screen.model.messageShown
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: screen.model.message
        color: Theme.secondaryText
        font.pixelSize: 16
    }

    ListView {
        id: salesList
        objectName: "salesList"
        anchors.top: message.bottom
        anchors.topMargin: 5
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: screen.model
        ScrollBar.vertical: ScrollBar {}
        // Rows cannot be opened: a tap on one does nothing.
        delegate: SalesRenderer {
            width: ListView.view.width
            history: screen.model
        }
    }
}
