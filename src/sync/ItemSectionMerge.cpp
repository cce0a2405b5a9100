#include "ItemSectionMerge.h"

#include "ReturnProductID.h"
#include "RowIndex.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "UnlistedRows.h"

bool mergeItemSection(SyncDatabase& db, const ItemSection& section) {
    if (!db.isOpen())
        return false;
    const auto records = ServerSection::checkedObjects(section.records, section.rules);
    if (!records)
        return false;
    const QVariantList ids = ServerSection::ids(section.ids);
    if (records->isEmpty() && ids.isEmpty())
        return true;
    // The deletion runs even when the section brings nothing.
    const auto rows =
        rowsWithoutUnlisted(db, section.selectKeys, section.key, ids, section.deleteUnlisted(ids));
    if (!rows)
        return false;
    if (records->isEmpty())
        return true;

    // Stored records are never changed: only keys not stored yet are written.
    const RowIndex stored(*rows, section.key);
    const QString itemField = QStringLiteral("merchant_item_id");
    QList<const QJsonObject*> added;
    QVariantList items;
    SectionKeys addedKeys;
    for (const QJsonObject& record : *records) {
        const QVariant key = ServerSection::value(record, section.key);
        if ((stored.isEmpty() || !stored.first(key)) && addedKeys.firstTime(key)) {
            added.append(&record);
            const auto item = record.constFind(itemField);
            items.append(item == record.constEnd() ? QVariant() : item->toVariant());
        }
    }
    if (added.isEmpty())
        return true;

    // On the same connection: the products of this synchronisation are not committed yet.
    const QVariantList products = ReturnProductID(db).productIdsOf(items);
    if (products.isEmpty())
        return false;
    // Each record bound as the insert's parameters, its item's product in place of the item.
    const qsizetype productField = section.fields.indexOf(QStringLiteral("product_id"));
    QList<QVariantList> mapped;
    mapped.reserve(added.size());
    for (qsizetype i = 0; i < added.size(); ++i) {
        QVariantList row = ServerSection::values(*added.at(i), section.fields);
        row[productField] = products.at(i);
        mapped.append(std::move(row));
    }
    const auto count = db.insertRows(section.fields, mapped, section.insert);
    if (!count || *count <= 0)
        return false;
    return db.stamp(section.stampName);
}
