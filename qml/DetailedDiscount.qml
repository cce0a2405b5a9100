import QtQuick
import Kivora

// The place of the discount detail, an overlay; its content comes with its view model.
Rectangle {
    id: screen

    required property Kivora kivora

    color: Theme.surface

    MouseArea { anchors.fill: parent }
}
