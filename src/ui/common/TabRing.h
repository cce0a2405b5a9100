// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// The three tabs as a ring: the tab on screen at position 0, its next at 1, its previous at 2.
// The tab in front fixes the whole ring, so placing it from the tab that arrived keeps it
// whole whatever order overlapping slides end in.
class TabRing {
public:
    static constexpr int SIZE = 3;

    static int next(int tab) { return (tab + 1) % SIZE; }
    // -1 for a number that is no tab.
    int position(int tab) const { return (tab >= 0 && tab < SIZE) ? _position[tab] : -1; }
    int tabAt(int position) const;
    // Turns the ring so that the tab is in front; whether any tab moved.
    bool placeFront(int tab);

private:
    std::array<int, SIZE> _position{0, 1, 2};
};
