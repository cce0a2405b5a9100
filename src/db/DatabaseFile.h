// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The database file the client ships and keeps: its name, its schema and how it is made.
namespace DatabaseFile {

// The same name for the shipped copy and the working copy.
inline QString name() {
    return QStringLiteral("kivora_db_2.db");
}

// The schema of a fresh file (schema.sql, compiled into the library).
QString schema();

// Makes a fresh database file at path (replacing any file there) holding the schema,
// encrypted under the key derived from password. Used by the build tool for the shipped
// file and by test fixtures for their own. On failure returns false and says why in *error.
bool create(const QString& path, const QString& password, QString* error = nullptr);

} // namespace DatabaseFile
