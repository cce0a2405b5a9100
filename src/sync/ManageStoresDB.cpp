#include "ManageStoresDB.h"

#include "LocalDBQueries.h"
#include "RecordFields.h"
#include "ReferenceMerge.h"
#include "ServerSection.h"
#include "SyncDatabase.h"

namespace {

bool merge(const AppContext& context, const QJsonValue& section, const QJsonValue& idList) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return false;
    const auto records = ServerSection::records(section, RecordFields::stores());
    if (!records)
        return false;
    if (records->isEmpty())
        return true;
    const QVariantList ids = ServerSection::ids(idList);
    if (!ids.isEmpty() && !db.remove(LocalDBQueries::deleteFromStores(ids)))
        return false;
    return mergeReferenceSection(db, *records,
                                 {QStringLiteral("store_id"),
                                  {QStringLiteral("store_name"), QStringLiteral("merchant_id")},
                                  LocalDBQueries::selectAllStores(),
                                  LocalDBQueries::insertInStores(),
                                  &LocalDBQueries::updateStore,
                                  QStringLiteral("stores")});
}

} // namespace

ManageStoresDB::ManageStoresDB(const AppContext& context, const QJsonValue& stores,
                               const QJsonValue& allStoresIds, const std::function<void(bool)>& completion) {
    const bool ok = merge(context, stores, allStoresIds);
    if (completion)
        completion(ok);
}
