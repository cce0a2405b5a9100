// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManageDiscountTypesDB.h"

#include "LocalDBQueries.h"
#include "LooseValue.h"
#include "RecordFields.h"
#include "RowIndex.h"
#include "ServerSection.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"

namespace {

bool merge(SyncDatabase& db, const QJsonValue& section) {
    if (!db.isOpen())
        return false;
    const auto records = ServerSection::checkedObjects(section, RecordRules::discountTypes());
    if (!records)
        return false;
    if (records->isEmpty())
        return true;
    const auto rows = db.select(LocalDBQueries::selectAllDiscountTypes());
    if (!rows)
        return false;

    const QString key = QStringLiteral("id");
    // Only these two columns decide whether a stored type is written again: a difference in
    // another field alone does not.
    const QStringList compared = {QStringLiteral("discount_type"), QStringLiteral("title")};
    const RowIndex stored(*rows, key);
    RecordList written;
    for (const QJsonObject& record : *records) {
        const QVariantMap* row = stored.first(ServerSection::value(record, key));
        // Starts true for a type that is not stored, and the || below then never reaches
        // row->value() through the null pointer.
        bool changed = !row;
        for (const QString& column : compared)
            changed = changed || !LooseValue::equal(ServerSection::value(record, column), row->value(column));
        if (changed)
            written.append(ServerSection::cut(record, RecordFields::discountTypes()));
    }
    if (written.isEmpty())
        return true;
    const auto count = db.insert(written, LocalDBQueries::insertInDiscountTypes());
    // Something was due to be written, so a count of 0 is a failure.
    return count && *count > 0;
}

} // namespace

ManageDiscountTypesDB::ManageDiscountTypesDB(const AppContext& context, const QJsonValue& discountTypes,
                                             const std::function<void(bool)>& completion) {
    SyncDatabase db(context);
    const bool ok = merge(db, discountTypes);
    if (completion)
        completion(ok);
}

ManageDiscountTypesDB::ManageDiscountTypesDB(SyncTransaction& sync, const QJsonValue& discountTypes,
                                             const std::function<void(bool)>& completion) {
    const bool ok = merge(sync.db(), discountTypes);
    if (completion)
        completion(ok);
}
