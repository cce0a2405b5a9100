import QtQuick
import Kivora

// The place of the purchase history (tab 2); the screen's content comes with its view model.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property NavigationButtonBarModel navigation: kivora.homeView.navigationButtonBar

    color: Theme.background

    Text {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: screen.navigation.items.length > 2 ? screen.navigation.items[2] : ""
        color: Theme.secondaryText
        font.pixelSize: 20
    }
}
