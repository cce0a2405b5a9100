// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnlistedRows.h"

#include "SyncDatabase.h"

// Compares stored keys with a list of ids, to run a deletion only when it would remove something.
// The ids become a set of integers, anyIn() stops at the first row whose key is not in it, and
// rowsWithoutUnlisted() deletes and reads again only then.
UnlistedRows::UnlistedRows(const QVariantList& ids) {
    _ids.reserve(ids.size());
    for (const QVariant& id : ids)
        _ids.insert(id.toLongLong());
}

bool UnlistedRows::listed(const QVariant& storedKey) const {
    if (!storedKey.isValid() || storedKey.isNull())
        return true;
    switch (storedKey.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return _ids.contains(storedKey.toLongLong());
    default:
        return false;
    }
}

bool UnlistedRows::anyIn(const QList<Row>& rows, const QString& keyColumn) const {
    for (const Row& row : rows) {
        if (!listed(row.value(keyColumn)))
            return true;
    }
    return false;
}

std::optional<QList<Row>> rowsWithoutUnlisted(SyncDatabase& db, const Statement& selectAll,
                                              const QString& keyColumn, const QVariantList& ids,
                                              const Statement& deleteUnlisted) {
    // Tested before the comparison, since a text that is no integer would enter the set as 0.
    if (!ids.isEmpty() && !deleteUnlisted.valid) {
        db.remove(deleteUnlisted); // refused by the database layer: the run fails, nothing is deleted
        return std::nullopt;
    }
    auto rows = db.select(selectAll);
    // With ids 1, 2, 3, stored keys 1 and 2 return here; a stored 4 leads to the deletion.
    if (!rows || ids.isEmpty() || rows->isEmpty() || !UnlistedRows(ids).anyIn(*rows, keyColumn))
        return rows;
    if (!db.remove(deleteUnlisted))
        return std::nullopt;
    return db.select(selectAll);
}
