// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVariantMap>

// Where an opened push message takes the view: the tab of the list it names (from the list of
// screens) and, for a message about one discount, that discount's detail over the tab.
struct PushRoute {
    int tab = -1;       // -1: the message moves no screen
    QVariantMap detail; // empty: no detail opens
};

class PushRouter {
public:
    // components: the message's list, then "DETAIL" for one discount's message. Only a message
    // opened from the background, once start-up has placed the screens, moves them.
    static PushRoute route(const QStringList& components, const QVariantMap& detail, bool inForeground,
                           bool screensPlaced);
};
