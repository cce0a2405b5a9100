import QtQuick
import Kivora

// The place of the login screen, an overlay; its form comes with its view model. Until then
// it shows the logo and the error text the home view writes.
Rectangle {
    id: screen

    required property Kivora kivora
    readonly property LoginScreenHandle handle: kivora.homeView.loginComponent

    color: Theme.background

    // The overlay takes every tap and drag that would reach the screens beneath.
    MouseArea { anchors.fill: parent }

    Column {
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 24

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: screen.kivora.picture(screen.kivora.homeView.logoSource)
        }
        Text {
            objectName: "errorMsgTxt"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: screen.handle.errorMsgTxt
            color: Theme.accent
            font.pixelSize: 16
        }
    }
}
