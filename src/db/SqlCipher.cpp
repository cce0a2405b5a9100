// SPDX-License-Identifier: GPL-3.0-or-later
#include "SqlCipher.h"

#include "DatabaseKey.h"

#include <QFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace SqlCipher {

namespace {

// Overwrites a buffer that held key material before it is released.
void wipe(QByteArray& bytes) {
    bytes.fill('\0');
    bytes.clear();
}

} // namespace

sqlite3* open(const QString& path, const QByteArray& key, OpenMode mode) {
    QByteArray raw = DatabaseKey::raw(key);
    sqlite3* connection = openRaw(path, raw, mode);
    wipe(raw);
    return connection;
}

bool opensWith(const QString& path, const QByteArray& rawKey) {
    sqlite3* connection = openRaw(path, rawKey, OpenMode::Existing);
    sqlite3_close_v2(connection);
    return connection != nullptr;
}

bool exportKeyed(sqlite3* connection, const QString& path, const QByteArray& rawKey) {
    if (!connection || rawKey.size() != 32 || path.isEmpty())
        return false;
    QFile::remove(path);
    {
        // An empty file, the owner's alone: the connection may not create one.
        QFile empty(path);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
            !empty.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    QByteArray keyText = "x'" + rawKey.toHex() + "'";
    bool ok = false;
    {
        // The path and the key are bound, never spliced.
        Prepared attach(connection, "ATTACH DATABASE ?1 AS rekeyed KEY ?2");
        const QByteArray file = path.toUtf8();
        ok = attach &&
             sqlite3_bind_text(attach.get(), 1, file.constData(), int(file.size()), SQLITE_TRANSIENT) ==
                 SQLITE_OK &&
             sqlite3_bind_text(attach.get(), 2, keyText.constData(), int(keyText.size()), SQLITE_TRANSIENT) ==
                 SQLITE_OK &&
             sqlite3_step(attach.get()) == SQLITE_DONE;
    }
    wipe(keyText);
    if (!ok) {
        QFile::remove(path);
        return false;
    }
    qint64 version = 0;
    {
        Prepared read(connection, "PRAGMA main.user_version");
        ok = read && sqlite3_step(read.get()) == SQLITE_ROW;
        version = ok ? sqlite3_column_int64(read.get(), 0) : 0;
    }
    ok = ok && exec(connection, "PRAGMA rekeyed.cipher_page_size = 1024;") &&
         exec(connection, "SELECT sqlcipher_export('rekeyed');") &&
         exec(connection,
              QByteArray("PRAGMA rekeyed.user_version = " + QByteArray::number(version)).constData());
    const bool detached = exec(connection, "DETACH DATABASE rekeyed;");
    ok = ok && detached && syncFile(path);
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool syncFile(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

sqlite3* openRaw(const QString& path, const QByteArray& rawKey, OpenMode mode) {
    QByteArray keyHex = rawKey.size() == 32 ? rawKey.toHex() : QByteArray();
    if (keyHex.size() != 64 || path.isEmpty())
        return nullptr;

    const int flags =
        mode == OpenMode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &connection, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(connection);
        return nullptr;
    }
    // A synchronisation merges on a connection of its own beside the screens' reads and the
    // pictures' records: one waits out the other's lock (a commit, a short read) instead of
    // failing at once. Before the first read below, which meets those locks as well.
    sqlite3_busy_timeout(connection, BUSY_TIMEOUT_MS);

    // Fixed cipher settings, so that SQLCipher 3.4 opens the file as it is and SQLCipher 4
    // opens it with cipher_compatibility = 3: SQLCipher 3's default cipher (AES-256-CBC,
    // HMAC-SHA1), a raw key (the SHA-256 of the 16-byte key, so no passphrase derivation at
    // each open), 1024-byte pages and no automatic compaction (auto_vacuum none).
    QByteArray keyPragma = "PRAGMA key = \"x'" + keyHex + "'\";";
    const bool keyed = exec(connection, keyPragma.constData());
    wipe(keyPragma);
    wipe(keyHex);

    bool ok = keyed && exec(connection, "PRAGMA cipher_page_size = 1024;") &&
              exec(connection, "PRAGMA auto_vacuum = NONE;");
    if (ok && mode == OpenMode::Existing) {
        // A wrong key, a file that is not a database or one without our tables fails here.
        Prepared check(connection, "SELECT count(*) FROM sqlite_master");
        ok = check && sqlite3_step(check.get()) == SQLITE_ROW && sqlite3_column_int64(check.get(), 0) > 0;
    }
    if (!ok) {
        sqlite3_close_v2(connection);
        return nullptr;
    }
    return connection;
}

bool exec(sqlite3* connection, const char* sql) {
    return connection && sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Prepared::Prepared(sqlite3* connection, const QByteArray& sql) {
    if (connection &&
        sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(_statement);
        _statement = nullptr;
    }
}

Prepared::~Prepared() {
    sqlite3_finalize(_statement);
}

} // namespace SqlCipher
