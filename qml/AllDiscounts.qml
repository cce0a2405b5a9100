import QtQuick
import Kivora

// The place of the list of all discounts (tab 0); the screen's content comes with its view model.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property NavigationButtonBarModel navigation: kivora.homeView.navigationButtonBar

    color: Theme.background

    Text {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: screen.navigation.items.length > 0 ? screen.navigation.items[0] : ""
        color: Theme.secondaryText
        font.pixelSize: 20
    }
}
