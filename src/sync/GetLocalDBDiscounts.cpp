// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetLocalDBDiscounts.h"

#include "AppContext.h"
#include "KeptDiscountList.h"
#include "SyncDatabase.h"

namespace {

// A discount is valid while its end date's DATE() text comes after today's, as the engine
// compares two texts; no end date the engine reads is never valid.
DiscountRows validOn(const QDate& today, DiscountRows all) {
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    const auto expired = [&day](const DiscountRow& row) {
        return row.endDate.typeId() != QMetaType::QString || !(row.endDate.toString() > day);
    };
    all.erase(std::remove_if(all.begin(), all.end(), expired), all.end());
    all.shrink_to_fit(); // the list keeps them: not what the expired ones took
    return all;
}

std::optional<DiscountRows> readFromTables(SyncDatabase& db, DiscountTable table) {
    DiscountRows rows;
    if (!db.selectEach(LocalDBQueries::selectDiscountList(table),
                       [&rows](const ColumnValues& columns) { rows.push_back(DiscountRow::read(columns)); }))
        return std::nullopt;
    return rows;
}

} // namespace

GetLocalDBDiscounts::GetLocalDBDiscounts(const AppContext& context, DiscountTable table,
                                         const std::function<void(DiscountList)>& callback, Keeping keeping) {
    // Without a day to compare with, nothing is known to be valid: as a failed read.
    const QDate today = context.now().date();
    if (!today.isValid())
        return;
    SyncDatabase db(context);
    if (!db.isOpen())
        return;
    // Held from the look for a kept list to the keeping of a new one: nothing written in
    // between can be left out of what is kept.
    const bool keep = keeping == Keeping::Kept && db.requests().beginReadTransaction();
    std::optional<DiscountRows> all = KeptDiscountList::read(db, table);
    const bool kept = all.has_value();
    if (!kept)
        all = readFromTables(db, table);
    const bool keepNow = all && keep && !kept;
    if (!keepNow)
        db.requests().rollbackTransaction();
    if (!all)
        return;
    if (callback) {
        // Kept after delivery, from a copy: the reader does not wait for the write.
        std::optional<DiscountRows> toKeep = keepNow ? std::optional<DiscountRows>(*all) : std::nullopt;
        const bool empty = all->empty();
        DiscountRows valid = validOn(today, std::move(*all));
        callback(empty ? DiscountList() : DiscountList(std::move(valid)));
        all = std::move(toKeep);
    }
    if (keepNow) {
        if (KeptDiscountList::keep(db, table, *all) && db.requests().commitTransaction())
            return;
        db.requests().rollbackTransaction();
    }
    _keepingFailed = keeping == Keeping::Kept && !kept;
}

ListChanges GetLocalDBDiscounts::keepChanged(const AppContext& context, const ListChanges& changes) {
    ListChanges left;
    if (changes.massDiscounts)
        left.massDiscounts =
            GetLocalDBDiscounts(context, DiscountTable::Mass, {}, Keeping::Kept).keepingFailed();
    if (changes.personalDiscounts)
        left.personalDiscounts =
            GetLocalDBDiscounts(context, DiscountTable::Personal, {}, Keeping::Kept).keepingFailed();
    return left;
}
