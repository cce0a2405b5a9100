// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetDBTblLastUpdate.h"

#include "LocalDBQueries.h"
#include "SyncDatabase.h"

namespace {

QVariantMap read(const AppContext& context) {
    SyncDatabase db(context);
    QVariantMap stamps;
    // A database that does not open gives the same empty map as one without stamps.
    if (!db.isOpen())
        return stamps;
    const auto rows = db.select(LocalDBQueries::selectTblLastUpdate());
    if (!rows)
        return stamps;
    // A row named "x" is stored as "x_last_update"; if a name came twice, the later row would win.
    for (const Row& row : *rows) {
        stamps.insert(row.value(QStringLiteral("db_tbl_name")).toString() + QStringLiteral("_last_update"),
                      row.value(QStringLiteral("last_update")));
    }
    return stamps;
}

} // namespace

GetDBTblLastUpdate::GetDBTblLastUpdate(const AppContext& context,
                                       const std::function<void(const QVariantMap&)>& callback) {
    // The connection is local to read(), so it is gone before the callback runs.
    const QVariantMap stamps = read(context);
    if (callback)
        callback(stamps);
}
