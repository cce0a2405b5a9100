// SPDX-License-Identifier: GPL-3.0-or-later
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Kivora
import Kivora.Common
import Kivora.Account

// The client's one window: the action bar over the home view's content area, in which the
// tab bar and every screen of the list of screens (the tabs, the overlays) stand where the
// home view puts them; the loading overlay and the splash above everything. A screen's view is
// built when the screen first shows, or in the background once the first screen has been
// drawn. Every control is the Material style's, in the club's colours (qtquickcontrols2.conf)
// and in the theme set here, once, for the whole window and its popups.
ApplicationWindow {
    id: window

    required property Kivora kivora
    readonly property KivoraHomeView homeView: kivora.homeView

    title: "Kivora"
    visible: true
    color: Theme.background
    // The member's theme, or the system's.
    Material.theme: kivora.theme.dark ? Material.Dark : Material.Light
    Binding {
        target: Theme
        property: "dark"
        value: window.kivora.theme.dark
    }
    // Every control's text, unless it says otherwise.
    font.pixelSize: kivora.scale.body

    ActionBar {
        id: actionBar
        objectName: "actionBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        kivora: window.kivora
    }

    Item {
        id: content
        objectName: "content"
        anchors.top: actionBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        // Horizontal swipes over whatever shows. A handler on the parent sees every press
        // that the screens take too, so taps and vertical drags still reach them; a
        // sideways drag is taken over.
        DragHandler {
            id: swipe
            objectName: "swipeHandler"
            target: null
            yAxis.enabled: false
            onActiveChanged: {
                if (!active)
                    window.kivora.swipeFinished(swipe.translation.x, swipe.translation.y,
                                                swipe.centroid.velocity.x)
            }
        }

        NavigationButtonBar {
            id: tabBar
            objectName: "navigationButtonBar"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            // Above every tab (levels 1 to 4), beneath every overlay (6 to 8).
            z: 5
            navigation: window.homeView.navigationButtonBar
            // Under an overlay: the keyboard's Tab passes it by (CoveredTabFilter).
            readonly property bool covered: window.homeView.overlayOnTop
            sizes: window.kivora.scale
        }

        // Every screen of the list, in its order: on one level the later covers the earlier.
        Repeater {
            model: window.homeView.screens
            ScreenPlace {
                required property ScreenHandle modelData
                objectName: modelData.placeName
                handle: modelData
                kivora: window.kivora
                file: modelData.file
                incubated: modelData.incubated
            }
        }

        Connections {
            target: window.homeView
            function onFocusTabBarRequested() { tabBar.forceActiveFocus() }
        }
    }

    // A short confirmation of a settings save, over whatever shows once the screen closed.
    Rectangle {
        id: toast
        objectName: "savedNotice"
        readonly property string notice: window.kivora.accountScreens.settingsComponent.savedNotice
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: window.kivora.scale.margin * 4
        width: Math.min(parent.width - window.kivora.scale.margin * 4, noticeText.implicitWidth + window.kivora.scale.margin * 4)
        height: noticeText.implicitHeight + window.kivora.scale.margin * 2
        z: 90
        radius: height / 2
        color: Theme.primaryDark
        visible: notice.length > 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: notice
        Text {
            id: noticeText
            anchors.fill: parent
            anchors.margins: window.kivora.scale.margin
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: toast.notice
            color: Theme.textOnPrimary
            font.pixelSize: window.kivora.scale.secondary
        }
    }

    CustomPreloader {
        objectName: "customPreloader"
        anchors.fill: parent
        z: 100
        visible: window.homeView.preloaderVisible
        preloader: window.homeView.preloader
        sizes: window.kivora.scale
    }

    SplashScreen {
        objectName: "splashScreen"
        anchors.fill: parent
        z: 1000
        visible: window.kivora.splashVisible
        source: window.kivora.splashVisible ? window.kivora.splashSource : ""
    }
}
