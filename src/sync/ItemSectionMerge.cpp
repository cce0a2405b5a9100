// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemSectionMerge.h"

#include "LooseValue.h"
#include "ReturnProductID.h"
#include "RowIndex.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "UnlistedRows.h"

bool mergeItemSection(SyncDatabase& db, ItemSection section) {
    if (!db.isOpen())
        return false;
    auto records = ServerSection::checkedValues(std::move(section.records), section.rules);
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

    const qsizetype keyAt = ServerSection::ruleIndex(section.rules, section.key);
    const qsizetype itemAt = ServerSection::ruleIndex(section.rules, QStringLiteral("merchant_item_id"));
    static const QVariant none;
    const auto at = [](const ServerSection::FieldValues& record, qsizetype i) -> const QVariant& {
        return i < 0 ? none : record.at(i);
    };
    std::optional<QList<Row>> comparedRows;
    if (section.update && !rows->isEmpty()) {
        comparedRows = db.select(section.selectCompared);
        if (!comparedRows)
            return false;
    }
    const RowIndex stored(comparedRows ? *comparedRows : *rows, section.key);
    bool updated = false;
    if (comparedRows) {
        QList<qsizetype> comparedAt;
        for (const QString& field : std::as_const(section.compared))
            comparedAt.append(ServerSection::ruleIndex(section.rules, field));
        SectionKeys updatedKeys;
        for (ServerSection::FieldValues& record : *records) {
            const QVariant& key = at(record, keyAt);
            const QVariantMap* row = stored.isEmpty() ? nullptr : stored.first(key);
            if (!row || !updatedKeys.firstTime(key))
                continue;
            bool changed = false;
            for (qsizetype f = 0; f < comparedAt.size() && !changed; ++f)
                changed =
                    !LooseValue::equal(at(record, comparedAt.at(f)), row->value(section.compared.at(f)));
            if (!changed)
                continue;
            // Values copied, not taken: the record's key is still read below.
            QVariantList values;
            for (const qsizetype i : std::as_const(comparedAt))
                values.append(at(record, i));
            const auto count =
                db.insertRows(section.compared, {values}, section.update(row->value(section.key)));
            if (!count || *count <= 0)
                return false;
            updated = true;
        }
    }
    QList<ServerSection::FieldValues*> added;
    QVariantList items;
    SectionKeys addedKeys;
    addedKeys.reserve(records->size());
    for (ServerSection::FieldValues& record : *records) {
        const QVariant& key = at(record, keyAt);
        if ((stored.isEmpty() || !stored.first(key)) && addedKeys.firstTime(key)) {
            added.append(&record);
            items.append(at(record, itemAt));
        }
    }
    if (added.isEmpty())
        return !updated || db.stamp(section.stampName);

    // On the same connection: the products of this synchronisation are not committed yet.
    const QVariantList products = ReturnProductID(db).productIdsOf(items);
    if (products.isEmpty())
        return false;
    // Each record bound as the insert's parameters, its item's product in place of the item.
    QList<qsizetype> fieldAt;
    for (const QString& field : section.fields)
        fieldAt.append(field == QLatin1String("product_id") ? itemAt
                                                            : ServerSection::ruleIndex(section.rules, field));
    QList<QVariantList> mapped;
    mapped.reserve(added.size());
    for (qsizetype r = 0; r < added.size(); ++r) {
        ServerSection::FieldValues& record = *added.at(r);
        if (itemAt >= 0)
            record[itemAt] = products.at(r);
        mapped.append(ServerSection::takeFields(record, fieldAt));
    }
    const auto count = db.insertRows(section.fields, mapped, section.insert);
    if (!count || *count <= 0)
        return false;
    return db.stamp(section.stampName);
}
