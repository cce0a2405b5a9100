// SPDX-License-Identifier: GPL-3.0-or-later
#include "SwipeRecognizer.h"

#include <algorithm>
#include <cmath>

// At width 400 the far limit is max(24, 60) = 60. With dx 40 and dy 10, 700 pixels per second
// makes a flick; with dy 20 it is refused as 40 <= 2 * 20.
int SwipeRecognizer::offset(double dx, double dy, double velocityX, double width) {
    const double distance = std::abs(dx);
    if (distance < MIN_DISTANCE || distance <= 2 * std::abs(dy))
        return 0;
    const bool far = distance >= std::max(MIN_DISTANCE, MIN_DISTANCE_SHARE * width);
    // A flick only counts in the direction it moved.
    const bool flick = std::abs(velocityX) >= FLICK_VELOCITY && (velocityX > 0) == (dx > 0);
    if (!far && !flick)
        return 0;
    return dx > 0 ? 1 : -1;
}
