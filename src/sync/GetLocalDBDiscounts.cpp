#include "GetLocalDBDiscounts.h"

#include "AppContext.h"
#include "SyncDatabase.h"

GetLocalDBDiscounts::GetLocalDBDiscounts(const AppContext& context, DiscountTable table,
                                         const std::function<void(DiscountList)>& callback) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return;
    DiscountRows rows;
    const bool read =
        db.selectEach(LocalDBQueries::selectValidDiscounts(table, context.now().date()),
                      [&rows](const ColumnValues& columns) { rows.push_back(DiscountRow::read(columns)); });
    if (!read)
        return;
    if (rows.empty()) {
        // Nothing valid: an empty table reads as no list at all.
        bool any = false;
        if (!db.selectEach(LocalDBQueries::selectAnyDiscount(table),
                           [&any](const ColumnValues&) { any = true; }))
            return;
        if (!any) {
            if (callback)
                callback(std::nullopt);
            return;
        }
    }
    rows.shrink_to_fit(); // the list keeps them: not the growth's spare half
    if (callback)
        callback(std::move(rows));
}
