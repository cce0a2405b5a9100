// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Kivora
import Kivora.Common
import Kivora.Discounts

// The member's personal discounts (tab 1), or the message that stands for them.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property SMSDiscountsModel list: kivora.discountScreens.smsDiscounts

    color: Theme.background

    Binding {
        target: screen.list
        property: "actionBarHeight"
        value: Math.max(0, screen.kivora.deviceSizes.deviceHeight - screen.height)
    }

    Item {
        objectName: "messageArea"
        anchors.left: parent.left
        anchors.right: parent.right
        y: screen.list.listTop
        height: screen.list.messageAreaHeight
        visible: screen.list.no_discountsText.length > 0

        Text {
            id: message
            objectName: "noDiscountsText"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 20
            y: 75
            text: screen.list.no_discountsText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.secondaryText
            font.pixelSize: screen.kivora.scale.body
        }
        Binding {
            target: screen.list
            property: "messageTextHeight"
            value: Math.ceil(message.implicitHeight)
        }
    }

    DiscountList {
        objectName: "smsDiscountsList"
        anchors.left: parent.left
        anchors.right: parent.right
        // Below the message, so the rows never paint over it.
        y: screen.list.listTop + screen.list.messageAreaHeight
        height: Math.max(0, screen.list.listHeight - screen.list.messageAreaHeight)
        list: screen.list
        sizes: screen.kivora.scale
        freshness: screen.kivora.freshness.smsDiscounts
        stale: screen.kivora.freshness.stale
    }
}
