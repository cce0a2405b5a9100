// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// One screen of the client, described once. The navigator makes the screen's handle from it
// and applies the rule of its opener; the window places its view (a Repeater over the
// handles); the back arrow, the push routing and the tour read it.
struct ScreenEntry {
    // How the user gets to the screen: each is one rule of the navigator.
    enum class Opener {
        TabBar,         // a tab: the tab bar, a swipe, the back key, a push message for its list
        DiscountTap,    // a discount's detail: a tapped row or an opened push message
        CardButton,     // the action bar's card button, for a signed-in member
        SettingsButton, // the action bar's settings button
        SignIn,         // the start-up decision without a member, the settings' log-out button
        // KivoraHomeView::open(name), from a control of any view named "open" + name, which
        // the tour taps
        Open,
    };

    QString name;      // the handle's and the history's name
    int tab;           // tabs: 0..2, the tab bar's order; overlays: -1
    int level;         // overlays: the stacking level (z), the higher covers; tabs take the ring's
    QString file;      // the view, relative to the window's module
    QString placeName; // the object name of the view's place in the window
    Opener opener;
    QString pushList = {};       // tabs: the list a push message names to bring the tab in
    bool incubated = true;       // built ahead in the background; off where its items must be built at once
    bool firstReadOnUse = false; // with a window, its first read waits until its view is wanted

    bool isOverlay() const { return tab < 0; }
};

class ScreenList {
public:
    // The client's screens: the tabs in the tab bar's order, then the overlays from the lowest
    // level up (on one level the later covers the earlier).
    static const QList<ScreenEntry>& client();
    static const ScreenEntry* find(const QString& name);
    // The tab a push message naming that list brings in: the tab of that list, else the last
    // tab that takes messages.
    static int pushTab(const QString& list);
};
