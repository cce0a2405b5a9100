// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tells a horizontal swipe from a tap, a vertical scroll or a hesitant drag. A drag counts
// when it went clearly sideways, either far enough or fast enough (a flick).
class SwipeRecognizer {
public:
    // Share of the view's width a slow drag must cover.
    static constexpr double MIN_DISTANCE_SHARE = 0.15;
    // Pixels a drag must cover in any case.
    static constexpr double MIN_DISTANCE = 24;
    // Pixels per second from which a shorter drag is a flick.
    static constexpr double FLICK_VELOCITY = 600;

    // dx, dy: how far the pointer moved; velocityX: its speed when released; width: the
    // view's width. Returns +1 for a rightward swipe, -1 for a leftward one, 0 for none.
    static int offset(double dx, double dy, double velocityX, double width);
};
