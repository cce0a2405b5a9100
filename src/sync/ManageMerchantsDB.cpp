#include "ManageMerchantsDB.h"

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
    const auto records = ServerSection::records(section, RecordFields::merchants());
    if (!records)
        return false;
    const QVariantList ids = ServerSection::ids(idList);
    if (!ids.isEmpty() && !db.remove(LocalDBQueries::deleteFromMerchants(ids)))
        return false;
    if (records->isEmpty())
        return true;
    return mergeReferenceSection(db, *records,
                                 {QStringLiteral("merchant_id"),
                                  {QStringLiteral("merchant_name")},
                                  LocalDBQueries::selectAllMerchants(),
                                  LocalDBQueries::insertInMerchants(),
                                  &LocalDBQueries::updateMerchant,
                                  QStringLiteral("merchants")});
}

} // namespace

ManageMerchantsDB::ManageMerchantsDB(const AppContext& context, const QJsonValue& merchants,
                                     const QJsonValue& allMerchantsIds,
                                     const std::function<void(bool)>& completion) {
    const bool ok = merge(context, merchants, allMerchantsIds);
    if (completion)
        completion(ok);
}
