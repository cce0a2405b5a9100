// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

// Which of the three lists a committed synchronisation gave new rows to show: each list
// reads again only when a table it shows changed. The member's own row, the stores,
// merchants and stamps show in no list.
struct ListChanges {
    bool massDiscounts = false;
    bool personalDiscounts = false;
    bool salesHistory = false;

    static ListChanges all() { return {true, true, true}; }
    static ListChanges none() { return {}; }
    // From the tables whose rows were written, changed or deleted.
    static ListChanges ofTables(const QSet<QString>& tables);

    bool any() const { return massDiscounts || personalDiscounts || salesHistory; }
    ListChanges& operator|=(const ListChanges& other);
    friend bool operator==(const ListChanges&, const ListChanges&) = default;
};
