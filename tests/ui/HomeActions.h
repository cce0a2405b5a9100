// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HomeViewFixture.h"

// Plays a sequence of user actions, letting the slides end after each:
// t0..t2 tab taps, s+ / s- swipes, b back key, l logo button, a action button, d a discount
// opened from a list, c the member card button.
inline void play(HomeViewFixture& f, const QString& actions) {
    for (const QString& action : actions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (action.startsWith(QLatin1Char('t')))
            f.view->navigationButtonBar()->tap(action.mid(1).toInt());
        else if (action == QLatin1String("s+"))
            f.view->gestureSwipeHandler(1);
        else if (action == QLatin1String("s-"))
            f.view->gestureSwipeHandler(-1);
        else if (action == QLatin1String("b"))
            f.view->backKeyPressedHandler();
        else if (action == QLatin1String("l"))
            f.view->navigationContent_clickHandler();
        else if (action == QLatin1String("a"))
            f.view->actionContent_clickHandler();
        else if (action == QLatin1String("c"))
            f.view->memberCard_clickHandler();
        else if (action == QLatin1String("d")) {
            emit f.app.detailedDiscountSignal_SHOW({});
            emit f.app.detailedDiscountSignal_READY();
        } else
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        f.settle();
    }
}
