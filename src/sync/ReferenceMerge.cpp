// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceMerge.h"

#include "LooseValue.h"
#include "RowIndex.h"
#include "ServerSection.h"
#include "SyncDatabase.h"

bool mergeReferenceSection(SyncDatabase& db, const QList<QJsonObject>& records, const QList<Row>& rows,
                           const ReferenceTable& table) {
    const RowIndex stored(rows, table.key);
    bool ok = true;
    const auto written = [&](const std::optional<qint64>& count) {
        if (!count || *count <= 0)
            ok = false;
        else if (ok && !db.stamp(table.stampName))
            ok = false;
    };

    RecordList added;
    SectionKeys addedKeys;
    for (const QJsonObject& record : records) {
        const QVariant key = ServerSection::value(record, table.key);
        const QVariantMap* row = stored.first(key);
        if (!row) {
            // When a new key repeats, the first record wins. Repeats of a stored key are each
            // compared with the row as passed in.
            if (addedKeys.firstTime(key))
                added.append(ServerSection::cut(record, table.fields));
            continue;
        }
        bool changed = false;
        for (const QString& column : table.compared)
            changed = changed || !LooseValue::equal(ServerSection::value(record, column), row->value(column));
        if (changed) {
            // The stored key, which matched loosely, selects the rows exactly.
            written(
                db.insert({ServerSection::cut(record, table.compared)}, table.update(row->value(table.key))));
        }
    }
    if (!added.isEmpty())
        written(db.insert(added, table.insert));
    return ok;
}
