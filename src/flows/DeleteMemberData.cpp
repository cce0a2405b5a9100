// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeleteMemberData.h"

#include "LocalDBQueries.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"

namespace {

// Runs the deletes as one chain that stops at the first failure, shared by both constructors. They
// differ only in whose database they pass in: one opened for this call, or that of a sign-in
// already under way.
bool deleteAll(SyncDatabase& db) {
    if (!db.isOpen())
        return false;
    const QString personal = discountTableName(DiscountTable::Personal);
    const QString history = QStringLiteral("history");
    return db.remove(LocalDBQueries::deleteTblLastUpdate(personal)) &&
           db.remove(LocalDBQueries::deleteTblLastUpdate(history)) &&
           db.remove(LocalDBQueries::deleteAllPersonalDiscounts()) &&
           db.remove(LocalDBQueries::deleteAllHistory());
}

} // namespace

DeleteMemberData::DeleteMemberData(const AppContext& context, const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = deleteAll(db);
    if (completion)
        completion(ok);
}

DeleteMemberData::DeleteMemberData(SyncTransaction& sync, const std::function<void(bool)>& completion) {
    // Neither commits nor rolls back: on false, that decision stays with the owner of sync.
    const bool ok = deleteAll(sync.db());
    if (completion)
        completion(ok);
}
