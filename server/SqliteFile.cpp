// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqliteFile.h"

#include <QFile>

#include <sqlite3.h>

// Holds one SQLite connection from open() to destruction. Each run() prepares, binds, steps and
// finalizes its own statement, so none is left over when the connection closes. A failure returns
// false and keeps its message in _error, which a later success does not clear.
SqliteFile::~SqliteFile() {
    if (_db)
        sqlite3_close(_db);
}

bool SqliteFile::open(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; its message has to be read
        // before the handle is closed.
        fail();
        sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(_db, 2000);
    return true;
}

bool SqliteFile::isReadOnly() const {
    return _db && sqlite3_db_readonly(_db, "main") == 1;
}

bool SqliteFile::fail() {
    _error = _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QStringLiteral("database not open");
    return false;
}

bool SqliteFile::run(const char* sql, const QVariantList& parameters,
                     const std::function<void(const QVariantList&)>& row) {
    if (!_db)
        return fail();
    sqlite3_stmt* statement = nullptr;
    // Compiles only the first statement in sql; text after it is ignored.
    if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return fail();
    bool ok = true;
    for (int i = 0; i < parameters.size() && ok; ++i) {
        const QVariant& value = parameters.at(i);
        int rc = SQLITE_OK;
        if (value.isNull()) {
            // SQLite numbers parameters from 1, the list from 0.
            rc = sqlite3_bind_null(statement, i + 1);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
                   value.typeId() == QMetaType::Bool) {
            rc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        } else {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is gone
            // before the statement is stepped.
            rc = sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        ok = rc == SQLITE_OK;
    }
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Rows are still stepped through without a callback, so the statement runs to its end.
        if (!row)
            continue;
        QVariantList values;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                values.append(QVariant::fromValue<qint64>(sqlite3_column_int64(statement, c)));
                break;
            case SQLITE_NULL:
                values.append(QVariant());
                break;
            // Floating-point and blob columns arrive as text as well.
            default:
                values.append(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                      sqlite3_column_bytes(statement, c)));
            }
        }
        row(values);
    }
    if (ok && rc != SQLITE_DONE)
        ok = false;
    if (!ok)
        fail();
    sqlite3_finalize(statement);
    return ok;
}
