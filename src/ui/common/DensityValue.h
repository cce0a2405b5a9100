// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A size or picture by density class: 320, 240, and 160 for any other class.
template <typename T> T perDensity(int densityClass, T at320, T at240, T other) {
    return densityClass == 320 ? at320 : densityClass == 240 ? at240 : other;
}

// percent % of a pixel length, to the nearest whole pixel, halves upward. In integers, so
// that 805 × 30 % is 242 and not whatever 805 × 0.3 happens to round to.
inline int percentOf(int length, int percent) {
    const long long scaled = static_cast<long long>(length) * percent;
    return static_cast<int>(scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 49) / 100));
}
