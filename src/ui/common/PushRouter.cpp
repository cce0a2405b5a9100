// SPDX-License-Identifier: GPL-3.0-or-later
#include "PushRouter.h"

#include "ScreenList.h"

// Turns a message's component names into a tab and optional detail, or the default route when
// nothing may move.
PushRoute PushRouter::route(const QStringList& components, const QVariantMap& detail, bool inForeground,
                            bool screensPlaced) {
    if (inForeground || !screensPlaced || components.isEmpty())
        return {};
    // Exactly two entries are needed: a third drops the detail, not the tab.
    const bool withDetail = components.size() == 2 && components.at(1) == QLatin1String("DETAIL");
    return {ScreenList::pushTab(components.first()), withDetail ? detail : QVariantMap()};
}
