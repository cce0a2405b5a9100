// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetSalesHistory.h"

#include "LocalDBQueries.h"
#include "SyncDatabase.h"

std::optional<SaleRows> GetSalesHistory::read(const AppContext& context) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return std::nullopt;
    SaleRows rows;
    // In the statement's column order.
    const bool ok = db.selectEach(LocalDBQueries::selectSalesList(), [&rows](const ColumnValues& c) {
        rows.push_back({c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5), c.value(6),
                        c.value(7), c.value(8)});
    });
    if (!ok)
        return std::nullopt;
    return rows;
}
