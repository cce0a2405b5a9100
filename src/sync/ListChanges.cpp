// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListChanges.h"

ListChanges ListChanges::ofTables(const QSet<QString>& tables) {
    const auto changed = [&tables](const char* table) { return tables.contains(QLatin1String(table)); };
    // Every list shows its products' titles, authors and prices and their pictures; the
    // discount lists also the discount types' titles.
    const bool everyList = changed("products") || changed("images");
    const bool discounts = everyList || changed("discount_types");
    return {discounts || changed("mass_discounts"), discounts || changed("personal_discounts"),
            everyList || changed("history")};
}

ListChanges& ListChanges::operator|=(const ListChanges& other) {
    massDiscounts = massDiscounts || other.massDiscounts;
    personalDiscounts = personalDiscounts || other.personalDiscounts;
    salesHistory = salesHistory || other.salesHistory;
    return *this;
}
