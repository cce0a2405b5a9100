// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The small RAII layer over SQLCipher's C API that everything in the client uses to
// reach the database file.
namespace SqlCipher {

enum class OpenMode {
    Existing, // read and write an existing file; never create one
    Create,   // make a new file (the build tool and test fixtures only)
};

// How long a connection waits for another connection's lock before a request fails.
constexpr int BUSY_TIMEOUT_MS = 5000;

// Opens the file under the 16-byte database key with the client's fixed cipher settings
// and checks the key with a cheap read. Returns null on any failure.
sqlite3* open(const QString& path, const QByteArray& key, OpenMode mode);
// The same under the 32 bytes the cipher is keyed with (DatabaseKey::raw for a database key).
sqlite3* openRaw(const QString& path, const QByteArray& rawKey, OpenMode mode);
// Whether the file opens under the raw key.
bool opensWith(const QString& path, const QByteArray& rawKey);

// Writes a copy of the open database into the new file at path, keyed with rawKey (same
// cipher settings, same user_version), and forces it to disk. False on any failure, with
// no file left at path.
bool exportKeyed(sqlite3* connection, const QString& path, const QByteArray& rawKey);

// Forces a file (or a folder's entries) to disk; false on failure.
bool syncFile(const QString& path);

// Runs trusted statement text of our own (no values from outside); true on success.
bool exec(sqlite3* connection, const char* sql);

// A prepared statement, finalized when it goes.
class Prepared {
public:
    Prepared() = default;
    Prepared(sqlite3* connection, const QByteArray& sql);
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    sqlite3_stmt* get() const { return _statement; }
    explicit operator bool() const { return _statement != nullptr; }

private:
    sqlite3_stmt* _statement = nullptr;
};

} // namespace SqlCipher
