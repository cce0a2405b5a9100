// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabRing.h"

// Looks up tabs by position and rebuilds the ring from its front tab: placeFront(2) puts tab 0 at
// 1 and tab 1 at 2.
int TabRing::tabAt(int position) const {
    for (int tab = 0; tab < SIZE; ++tab)
        if (_position[tab] == position)
            return tab;
    return -1;
}

bool TabRing::placeFront(int tab) {
    std::array<int, SIZE> position{};
    position[tab] = 0;
    position[next(tab)] = 1;
    position[next(next(tab))] = 2;
    if (position == _position)
        return false;
    _position = position;
    return true;
}
