// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageHistoryDB.h"

#include "ItemSectionMerge.h"
#include "LocalDBQueries.h"
#include "RecordFields.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"

namespace {

bool merge(SyncDatabase& db, QJsonValue history, const QJsonValue& allSalesIds) {
    // Filled by position, in the order ItemSection declares its members.
    return mergeItemSection(db, {std::move(history), allSalesIds, QStringLiteral("sale_id"),
                                 RecordFields::history(), RecordRules::history(),
                                 &LocalDBQueries::deleteFromHistory, LocalDBQueries::selectAllSales(),
                                 LocalDBQueries::insertInHistory(), QStringLiteral("history")});
}

} // namespace

ManageHistoryDB::ManageHistoryDB(const AppContext& context, const QJsonValue& history,
                                 const QJsonValue& allSalesIds, const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = merge(db, history, allSalesIds);
    if (completion)
        completion(ok);
}

ManageHistoryDB::ManageHistoryDB(SyncTransaction& sync, QJsonValue history, const QJsonValue& allSalesIds,
                                 const std::function<void(bool)>& completion) {
    // The records are handed over, not shared, so the merge can free them before it writes.
    const bool ok = merge(sync.db(), std::move(history), allSalesIds);
    if (completion)
        completion(ok);
}
