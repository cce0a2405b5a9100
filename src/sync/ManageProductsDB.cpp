// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageProductsDB.h"

#include "AppContext.h"
#include "DeleteImages.h"
#include "LocalDBQueries.h"
#include "LooseValue.h"
#include "RecordFields.h"
#include "RowIndex.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"
#include "UnlistedRows.h"

namespace {

const QString ITEM = QStringLiteral("merchant_item_id");

// Pictures go first; the products the id list dropped follow once their pictures are gone.
// An id list that names no stored product is not trusted with a deletion at all.
bool removeUnlisted(SyncDatabase& db, QList<Row>& rows, const QVariantList& ids,
                    const Statement& deleteUnlisted) {
    if (rows.isEmpty())
        return true; // nothing stored to keep or to remove
    const UnlistedRows listed(ids);
    QVariantList kept;
    bool anyLeaving = false;
    for (const Row& row : std::as_const(rows)) {
        const QVariant item = row.value(ITEM);
        if (item.isNull())
            continue; // neither named by the list nor removed by the deletion
        if (listed.listed(item))
            kept.append(row.value(QStringLiteral("id")));
        else
            anyLeaving = true;
    }
    if (kept.isEmpty())
        return true;

    bool cleaned = false;
    DeleteImages(
        db.requests(), db.context().paths.storageDir, kept,
        {QStringLiteral("discounts"), QStringLiteral("sales"), QStringLiteral("detail")},
        [&db](std::function<void()> removeFiles) { db.whenKept(std::move(removeFiles)); },
        [&cleaned](bool ok) { cleaned = ok; });
    if (!cleaned || !anyLeaving)
        return true; // after a failed clean-up the products stay until a later run
    if (!db.remove(deleteUnlisted))
        return false;
    auto remaining = db.select(LocalDBQueries::selectAllProductsIDs());
    if (!remaining)
        return false;
    rows = *remaining;
    return true;
}

bool merge(SyncDatabase& db, QJsonValue section, const QJsonValue& idList) {
    if (!db.isOpen())
        return false;
    const RecordRules::Rules rules = RecordRules::products();
    auto records = ServerSection::checkedValues(std::move(section), rules);
    if (!records)
        return false;
    const QVariantList ids = ServerSection::ids(idList);
    if (records->isEmpty() && ids.isEmpty())
        return true;
    const Statement deleteUnlisted = LocalDBQueries::deleteFromProducts(ids);
    if (!ids.isEmpty() && !deleteUnlisted.valid) {
        db.remove(deleteUnlisted); // refused by the database layer: nothing is deleted
        return false;
    }
    auto rows = db.select(LocalDBQueries::selectAllProductsIDs());
    if (!rows)
        return false;
    if (!ids.isEmpty() && !removeUnlisted(db, *rows, ids, deleteUnlisted))
        return false;
    if (records->isEmpty())
        return true;

    // A stored product whose fields changed is updated in place, keeping its local id.
    const QStringList fields = RecordFields::products();
    QList<qsizetype> fieldAt;
    for (const QString& field : fields)
        fieldAt.append(ServerSection::ruleIndex(rules, field));
    const qsizetype itemAt = ServerSection::ruleIndex(rules, ITEM);
    QStringList changedFields = fields;
    changedFields.removeAll(ITEM);
    QList<qsizetype> changedAt;
    for (const QString& field : std::as_const(changedFields))
        changedAt.append(ServerSection::ruleIndex(rules, field));
    std::optional<QList<Row>> storedFields;
    if (!rows->isEmpty()) {
        storedFields = db.select(LocalDBQueries::selectAllProductsFields());
        if (!storedFields)
            return false;
    }
    const RowIndex stored(storedFields ? *storedFields : *rows, ITEM);
    QList<QVariantList> added;
    SectionKeys addedKeys;
    SectionKeys updatedKeys;
    addedKeys.reserve(records->size());
    for (ServerSection::FieldValues& record : *records) {
        const QVariant& item = record.at(itemAt);
        const QVariantMap* row = stored.isEmpty() ? nullptr : stored.first(item);
        if (!row) {
            if (addedKeys.firstTime(item))
                added.append(ServerSection::takeFields(record, fieldAt));
            continue;
        }
        if (!updatedKeys.firstTime(item))
            continue;
        bool changed = false;
        for (qsizetype f = 0; f < changedFields.size() && !changed; ++f) {
            const qsizetype i = changedAt.at(f);
            changed = !LooseValue::equal(i < 0 ? QVariant() : record.at(i), row->value(changedFields.at(f)));
        }
        if (!changed)
            continue;
        const auto count = db.insertRows(changedFields, {ServerSection::takeFields(record, changedAt)},
                                         LocalDBQueries::updateProduct(row->value(QStringLiteral("id"))));
        if (!count || *count <= 0)
            return false;
    }
    if (added.isEmpty())
        return true;
    const auto count = db.insertRows(fields, added, LocalDBQueries::insertInProducts());
    return count && *count > 0;
}

} // namespace

ManageProductsDB::ManageProductsDB(const AppContext& context, const QJsonValue& products,
                                   const QJsonValue& allProductsIds,
                                   const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = merge(db, products, allProductsIds);
    if (completion)
        completion(ok);
}

ManageProductsDB::ManageProductsDB(SyncTransaction& sync, QJsonValue products,
                                   const QJsonValue& allProductsIds,
                                   const std::function<void(bool)>& completion) {
    const bool ok = merge(sync.db(), std::move(products), allProductsIds);
    if (completion)
        completion(ok);
}
