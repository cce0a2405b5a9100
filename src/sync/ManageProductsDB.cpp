#include "ManageProductsDB.h"

#include "DeleteImages.h"
#include "LocalDBQueries.h"
#include "RecordFields.h"
#include "RowIndex.h"
#include "ServerSection.h"
#include "SyncDatabase.h"

namespace {

// Pictures first, so no file outlives the product whose folder it sits in.
bool removeUnlisted(const AppContext& context, SyncDatabase& db, const QVariantList& ids) {
    const auto kept = db.select(LocalDBQueries::selectProductsIDs(ids));
    if (!kept)
        return false;
    if (kept->isEmpty())
        return true; // the list names no stored product: nothing is trusted enough to delete
    QVariantList keptIds;
    keptIds.reserve(kept->size());
    for (const Row& row : *kept)
        keptIds.append(row.value(QStringLiteral("id")));

    bool cleaned = false;
    DeleteImages(context, keptIds,
                 {QStringLiteral("discounts"), QStringLiteral("sales"), QStringLiteral("detail")},
                 [&cleaned](bool ok) { cleaned = ok; });
    if (!cleaned)
        return true; // products stay until a clean-up succeeds
    return db.remove(LocalDBQueries::deleteFromProducts(ids)).has_value();
}

bool merge(const AppContext& context, const QJsonValue& section, const QJsonValue& idList) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return false;
    const auto records = ServerSection::records(section, RecordFields::products());
    if (!records)
        return false;
    const QVariantList ids = ServerSection::ids(idList);
    if (!ids.isEmpty() && !removeUnlisted(context, db, ids))
        return false;
    if (records->isEmpty())
        return true;
    const auto rows = db.select(LocalDBQueries::selectAllProductsIDs());
    if (!rows)
        return false;

    const QString key = QStringLiteral("merchant_item_id");
    const RowIndex stored(*rows, key);
    RecordList added;
    for (const QVariantMap& record : *records) {
        if (!stored.first(record.value(key)))
            added.append(record);
    }
    if (added.isEmpty())
        return true;
    const auto count = db.insert(added, LocalDBQueries::insertInProducts());
    return count && *count > 0;
}

} // namespace

ManageProductsDB::ManageProductsDB(const AppContext& context, const QJsonValue& products,
                                   const QJsonValue& allProductsIds,
                                   const std::function<void(bool)>& completion) {
    const bool ok = merge(context, products, allProductsIds);
    if (completion)
        completion(ok);
}
