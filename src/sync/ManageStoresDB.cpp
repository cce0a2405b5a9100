// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageStoresDB.h"

#include "LocalDBQueries.h"
#include "RecordFields.h"
#include "ReferenceMerge.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"
#include "UnlistedRows.h"

namespace {

bool merge(SyncDatabase& db, const QJsonValue& section, const QJsonValue& idList) {
    if (!db.isOpen())
        return false;
    const auto records = ServerSection::checkedObjects(section, RecordRules::stores());
    if (!records)
        return false;
    // Unlike merchants, an empty section deletes nothing.
    if (records->isEmpty())
        return true;
    const QString key = QStringLiteral("store_id");
    const QVariantList ids = ServerSection::ids(idList);
    const auto rows = rowsWithoutUnlisted(db, LocalDBQueries::selectAllStores(), key, ids,
                                          LocalDBQueries::deleteFromStores(ids));
    if (!rows)
        return false;
    // Two columns are compared, so a store that keeps its name but moves to another merchant_id is
    // still updated.
    return mergeReferenceSection(db, *records, *rows,
                                 {key,
                                  {QStringLiteral("store_name"), QStringLiteral("merchant_id")},
                                  RecordFields::stores(),
                                  LocalDBQueries::insertInStores(),
                                  &LocalDBQueries::updateStore,
                                  QStringLiteral("stores")});
}

} // namespace

ManageStoresDB::ManageStoresDB(const AppContext& context, const QJsonValue& stores,
                               const QJsonValue& allStoresIds, const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = merge(db, stores, allStoresIds);
    if (completion)
        completion(ok);
}

ManageStoresDB::ManageStoresDB(SyncTransaction& sync, const QJsonValue& stores,
                               const QJsonValue& allStoresIds, const std::function<void(bool)>& completion) {
    const bool ok = merge(sync.db(), stores, allStoresIds);
    // The completion may be empty; the result is then dropped.
    if (completion)
        completion(ok);
}
