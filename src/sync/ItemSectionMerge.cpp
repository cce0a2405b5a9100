#include "ItemSectionMerge.h"

#include "ReturnProductID.h"
#include "RowIndex.h"
#include "ServerSection.h"
#include "SyncDatabase.h"

bool mergeItemSection(const AppContext& context, const ItemSection& section) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return false;
    const QString itemKey = QStringLiteral("merchant_item_id");
    QStringList serverFields = section.fields;
    serverFields.removeAll(QStringLiteral("product_id"));
    serverFields.append(itemKey);
    const auto records = ServerSection::records(section.records, serverFields);
    if (!records)
        return false;
    const QVariantList ids = ServerSection::ids(section.ids);
    if (!ids.isEmpty() && !db.remove(section.deleteUnlisted(ids)))
        return false;
    if (records->isEmpty())
        return true;
    const auto rows = db.select(section.selectKeys);
    if (!rows)
        return false;

    const RowIndex stored(*rows, section.key);
    RecordList added;
    for (const QVariantMap& record : *records) {
        if (!stored.first(record.value(section.key)))
            added.append(record);
    }
    if (added.isEmpty())
        return true;

    RecordList mapped;
    ReturnProductID(context).getProductIDs(added, [&mapped](const RecordList& result) { mapped = result; });
    if (mapped.isEmpty())
        return false;
    for (QVariantMap& record : mapped)
        record = ServerSection::project(record, section.fields);
    const auto count = db.insert(mapped, section.insert);
    if (!count || *count <= 0)
        return false;
    return db.stamp(section.stampName);
}
