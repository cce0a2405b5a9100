#include "ItemSectionMerge.h"

#include "ReturnProductID.h"
#include "RowIndex.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "UnlistedRows.h"

bool mergeItemSection(SyncDatabase& db, const ItemSection& section) {
    if (!db.isOpen())
        return false;
    // Cut to the insert's fields with merchant_item_id in place of product_id: once mapped,
    // a record carries exactly the insert's parameters.
    QStringList serverFields = section.fields;
    serverFields.replace(serverFields.indexOf(QStringLiteral("product_id")),
                         QStringLiteral("merchant_item_id"));
    serverFields.sort(); // the order of a record's map: each field goes in at the end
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
    RecordList added;
    SectionKeys addedKeys;
    for (const QJsonObject& record : *records) {
        const QVariant key = ServerSection::value(record, section.key);
        if ((stored.isEmpty() || !stored.first(key)) && addedKeys.firstTime(key))
            added.append(ServerSection::cut(record, serverFields));
    }
    if (added.isEmpty())
        return true;

    RecordList mapped;
    // On the same connection: the products of this synchronisation are not committed yet.
    ReturnProductID(db).getProductIDs(std::move(added),
                                      [&mapped](const RecordList& result) { mapped = result; });
    if (mapped.isEmpty())
        return false;
    const auto count = db.insert(mapped, section.insert);
    if (!count || *count <= 0)
        return false;
    return db.stamp(section.stampName);
}
