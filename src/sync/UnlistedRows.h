// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBRequests.h"

#include <QSet>
#include <QVariantList>

#include <optional>

// Which stored rows a deletion of "every row whose key is not in the id list" removes, so
// that a run whose id list still names every stored row (the usual case) skips a
// statement that would delete nothing. Like the statement's NOT IN, it keeps rows whose
// key is null; any key that is not a listed integer counts as removed.
class UnlistedRows {
public:
    explicit UnlistedRows(const QVariantList& ids);

    bool listed(const QVariant& storedKey) const;
    bool anyIn(const QList<Row>& rows, const QString& keyColumn) const;

private:
    QSet<qint64> _ids;
};

class SyncDatabase;

// The table's rows once the rows that the id list no longer names are gone: the table is
// read, and only when the list drops one of its rows is the deletion run and the table
// read again. An id list with an item that is not an integer fails as the statement does.
// Nothing when a request failed.
std::optional<QList<Row>> rowsWithoutUnlisted(SyncDatabase& db, const Statement& selectAll,
                                              const QString& keyColumn, const QVariantList& ids,
                                              const Statement& deleteUnlisted);
