// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Kivora.Common
import Kivora.Discounts

// One sort option: its title at the left, its arrow (if any) at the right end.
Item {
    id: option

    required property int index
    required property string sortOption
    required property url iconImg
    required property bool selected
    property SearchSortModule panel
    required property DisplayScale sizes
    property bool caret: false
    readonly property bool active: selected || touch.pressed || touch.containsMouse || caret

    signal tapped()

    objectName: "sortOption" + index
    Accessible.role: Accessible.ListItem
    Accessible.name: sortOption
    height: panel.optionRowHeight

    Rectangle {
        objectName: "optionBackground"
        anchors.fill: parent
        anchors.leftMargin: option.panel.optionInsetX
        anchors.rightMargin: option.panel.optionInsetX
        anchors.topMargin: option.panel.optionInsetY
        anchors.bottomMargin: option.panel.optionInsetY
        color: option.active ? option.panel.optionActiveColor : option.panel.optionIdleColor
    }

    Text {
        objectName: "optionTitle"
        anchors.left: parent.left
        anchors.leftMargin: option.panel.optionInsetX + 8
        anchors.verticalCenter: parent.verticalCenter
        text: option.sortOption
        color: option.active ? option.panel.optionActiveTextColor : option.panel.optionIdleTextColor
        anchors.right: arrow.left
        anchors.rightMargin: 4
        // A long title shrinks to the list's width rather than lose letters.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: option.sizes.smallest
        elide: Text.ElideRight
        font.pixelSize: option.sizes.secondary
    }

    Image {
        id: arrow
        objectName: "optionArrow"
        anchors.right: parent.right
        anchors.rightMargin: option.panel.optionInsetX + 8
        anchors.verticalCenter: parent.verticalCenter
        width: option.panel.optionArrowWidth
        height: option.panel.optionArrowHeight
        source: option.iconImg
        visible: source != ""
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        onClicked: option.tapped()
    }
}
