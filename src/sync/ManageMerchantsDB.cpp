// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageMerchantsDB.h"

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
    const auto records = ServerSection::checkedObjects(section, RecordRules::merchants());
    if (!records)
        return false;
    const QVariantList ids = ServerSection::ids(idList);
    if (records->isEmpty() && ids.isEmpty())
        return true;
    const QString key = QStringLiteral("merchant_id");
    // The deletion runs even when the section brings nothing.
    const auto rows = rowsWithoutUnlisted(db, LocalDBQueries::selectAllMerchants(), key, ids,
                                          LocalDBQueries::deleteFromMerchants(ids));
    // Without the stored rows, new and known merchants can't be told apart, so nothing more is
    // written.
    if (!rows)
        return false;
    if (records->isEmpty())
        return true;
    // The name is the only compared column: a known id with the same name causes no write.
    return mergeReferenceSection(db, *records, *rows,
                                 {key,
                                  {QStringLiteral("merchant_name")},
                                  RecordFields::merchants(),
                                  LocalDBQueries::insertInMerchants(),
                                  &LocalDBQueries::updateMerchant,
                                  QStringLiteral("merchants")});
}

} // namespace

ManageMerchantsDB::ManageMerchantsDB(const AppContext& context, const QJsonValue& merchants,
                                     const QJsonValue& allMerchantsIds,
                                     const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = merge(db, merchants, allMerchantsIds);
    // Calling an empty std::function would throw, so a caller may pass none.
    if (completion)
        completion(ok);
}

ManageMerchantsDB::ManageMerchantsDB(SyncTransaction& sync, const QJsonValue& merchants,
                                     const QJsonValue& allMerchantsIds,
                                     const std::function<void(bool)>& completion) {
    const bool ok = merge(sync.db(), merchants, allMerchantsIds);
    if (completion)
        completion(ok);
}
