// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenList.h"

#include <algorithm>

// Holds the table of the client's screens and answers lookups in it. client() builds the table on
// its first call and returns the same list afterwards; find() and pushTab() scan it from the top,
// so the order of the rows matters to them.
const QList<ScreenEntry>& ScreenList::client() {
    using O = ScreenEntry::Opener;
    // Static and const, so the entry pointers that find() returns, and that a ScreenHandle can
    // hold, stay valid. A row that stops early takes the struct's defaults: AllDiscounts is
    // incubated and does not defer its first read.
    static const QList<ScreenEntry> screens{
        // name, tab, level, file, place, opener, push list, incubated, first read on use
        {QStringLiteral("AllDiscounts"), 0, 0, QStringLiteral("Discounts/AllDiscounts.qml"),
         QStringLiteral("allDiscountsPlace"), O::TabBar, QStringLiteral("mass_discounts")},
        {QStringLiteral("SMSDiscounts"), 1, 0, QStringLiteral("Discounts/SMSDiscounts.qml"),
         QStringLiteral("smsDiscountsPlace"), O::TabBar, QStringLiteral("personal_discounts"), true, true},
        {QStringLiteral("SalesHistory"), 2, 0, QStringLiteral("Account/SalesHistory.qml"),
         QStringLiteral("salesHistoryPlace"), O::TabBar, QString(), true, true},
        {QStringLiteral("DetailedDiscount"), -1, 6, QStringLiteral("Discounts/DetailedDiscount.qml"),
         QStringLiteral("detailedDiscountPlace"), O::DiscountTap},
        // On the detail's level, after it: it covers the detail.
        {QStringLiteral("MemberCard"), -1, 6, QStringLiteral("Account/MemberCard.qml"),
         QStringLiteral("memberCardPlace"), O::CardButton, QString(), true, true},
        // Incubated, its date wheels would not take their positions.
        {QStringLiteral("SettingsComponent"), -1, 7, QStringLiteral("Account/SettingsComponent.qml"),
         QStringLiteral("settingsComponentPlace"), O::SettingsButton, QString(), false, true},
        {QStringLiteral("LoginComponent"), -1, 8, QStringLiteral("Account/LoginComponent.qml"),
         QStringLiteral("loginComponentPlace"), O::SignIn},
    };
    return screens;
}

// The match is exact, case included; an unknown name gives null.
const ScreenEntry* ScreenList::find(const QString& name) {
    const QList<ScreenEntry>& screens = client();
    const auto it = std::find_if(screens.cbegin(), screens.cend(),
                                 [&name](const ScreenEntry& entry) { return entry.name == name; });
    return it == screens.cend() ? nullptr : &*it;
}

// Overlays and tabs without a push list are passed over. With this table "mass_discounts" gives 0
// and "personal_discounts" gives 1; an unknown or empty list also gives 1, the last tab seen,
// since SalesHistory has no list.
int ScreenList::pushTab(const QString& list) {
    int last = -1;
    for (const ScreenEntry& entry : client()) {
        if (entry.isOverlay() || entry.pushList.isEmpty())
            continue;
        if (entry.pushList == list)
            return entry.tab;
        last = entry.tab;
    }
    return last;
}
