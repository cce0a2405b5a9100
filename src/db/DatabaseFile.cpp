// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseFile.h"

#include "DatabaseKey.h"
#include "SqlCipher.h"

#include <QFile>

#include <sqlite3.h>

namespace DatabaseFile {

// Builds an encrypted database file by running the compiled-in schema on a new file beside the
// target, which it replaces only after a successful close.
QString schema() {
    QFile file(QStringLiteral(":/kivora/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool create(const QString& path, const QString& password, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString sql = schema();
    if (sql.isEmpty())
        return fail(QStringLiteral("the schema is not compiled in"));
    // Checked before the disk is touched, so an empty password leaves an existing target as it
    // was.
    const QByteArray key = DatabaseKey::derive(password);
    if (key.isEmpty())
        return fail(QStringLiteral("the database password is empty"));

    // Built beside the target and moved into place, so a failed run leaves no half file.
    const QString partial = path + QStringLiteral(".part");
    // Clears what an interrupted run left, so the schema starts on an empty file.
    QFile::remove(partial);
    sqlite3* connection = SqlCipher::open(partial, key, SqlCipher::OpenMode::Create);
    if (!connection)
        return fail(QStringLiteral("cannot create ") + partial);
    char* message = nullptr;
    const int rc = sqlite3_exec(connection, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // Copied before sqlite3_free releases the text; the pointer stays null when no error was
    // reported.
    const QString why = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    // A close that fails counts as a failed write, even if the schema ran.
    const bool closed = sqlite3_close(connection) == SQLITE_OK;
    if (rc != SQLITE_OK || !closed) {
        QFile::remove(partial);
        return fail(QStringLiteral("cannot write the schema: ") + why);
    }
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return fail(QStringLiteral("cannot move the file to ") + path);
    }
    return true;
}

} // namespace DatabaseFile
