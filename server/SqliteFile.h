// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

struct sqlite3;

// One plain (unencrypted) SQLite file opened through the SQLCipher library, which is the
// only SQLite in the project. Statements take positional parameters, always bound.
class SqliteFile {
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool open(const QString& path);
    bool isOpen() const { return _db != nullptr; }
    // SQLite falls back to reading alone when the file cannot be written.
    bool isReadOnly() const;

    // Runs one statement; for a select, calls row() with the values of each result row.
    bool run(const char* sql, const QVariantList& parameters = {},
             const std::function<void(const QVariantList&)>& row = {});

    const QString& lastError() const { return _error; }

private:
    bool fail();

    sqlite3* _db = nullptr;
    QString _error;
};
