import QtQuick
import Kivora

// The place of the settings screen, an overlay; its fields come with its view model.
Rectangle {
    id: screen

    required property Kivora kivora

    color: Theme.mist

    MouseArea { anchors.fill: parent }

    Image {
        anchors.centerIn: parent
        source: screen.kivora.picture(screen.kivora.homeView.settingsIconSource)
    }
}
