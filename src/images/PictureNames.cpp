// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureNames.h"

#include "AppContext.h"
#include "KivoraLog.h"
#include "LocalDBQueries.h"
#include "LocalDBRequests.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// Derives picture paths from a secret key held in the database. A path request takes the key from
// a per-process table or, the first time for a storage folder, from the database, creating the key
// table and the key if they do not exist; the key then goes into the hash that forms the file
// name. One mutex covers this whole sequence, so threads of one process cannot make two keys for a
// folder. Failures are not remembered, and the next request tries again.
constexpr int KEY_SIZE = 32;

// Never destroyed: a picture worker may still ask while statics end at exit.
struct Keys {
    QMutex mutex;
    QHash<QString, QByteArray> byStorage;
};
Keys& keys() {
    static Keys* const kept = new Keys;
    return *kept;
}

// Nothing can mean a failed query or no usable key; the caller tells them apart by failed, which
// refers to the flag that the connection's error callback sets.
std::optional<QByteArray> readKey(LocalDBRequests& db, const bool& failed) {
    RowList rows;
    db.selectRequest(LocalDBQueries::selectPictureKey(), [&rows](const RowList& result) { rows = result; });
    if (failed || !rows || rows->isEmpty())
        return std::nullopt;
    const QByteArray key = rows->first().value(QStringLiteral("key")).toByteArray();
    if (key.size() != KEY_SIZE)
        return std::nullopt;
    return key;
}

bool hasKeyTable(LocalDBRequests& db, const bool& failed) {
    // Starts as missing, so a query that delivers no result never passes for an existing table.
    bool missing = true;
    db.selectRequest(LocalDBQueries::selectPictureKeyMissing(), [&missing](const RowList& rows) {
        missing =
            !rows || rows->isEmpty() || rows->constFirst().value(QStringLiteral("count")).toLongLong() != 0;
    });
    return !failed && !missing;
}

// Immediate: of two processes making it at once, the second finds it made.
bool makeKeyTable(LocalDBRequests& db, const bool& failed) {
    if (!db.beginTransaction())
        return false;
    // Asked again inside the transaction, since another process may have made the table after the
    // caller's first look.
    if (hasKeyTable(db, failed))
        return db.commitTransaction();
    bool forgotten = false;
    if (!db.writeUnlessLocked(LocalDBQueries::createPictureKey()) || failed) {
        db.rollbackTransaction();
        return false;
    }
    // Part of the same transaction: if the older pictures' rows cannot be deleted, the new table
    // is rolled back too, and a later call repeats both steps.
    db.deleteRequest(LocalDBQueries::deleteOlderPictures(), [&forgotten](qint64) { forgotten = true; });
    if (!forgotten || failed) {
        db.rollbackTransaction();
        return false;
    }
    return db.commitTransaction();
}

bool isNumber(const QString& name) {
    return !name.isEmpty() && name.size() <= 18 &&
           std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

namespace PictureNames {

std::optional<QString> folder(const QString& storageDir) {
    if (storageDir.isEmpty())
        return std::nullopt;
    return QDir(storageDir).filePath(QStringLiteral("pictures"));
}

// The line breaks keep the fields apart: product 1 with flag 23 and product 12 with flag 3 would
// otherwise hash the same text. Changing the order, the separator or the hash renames every
// picture, and files already stored would no longer be found.
QString fileName(const QByteArray& key, qint64 productId, int flag, const QString& view) {
    const QByteArray shown =
        QByteArray::number(productId) + '\n' + QByteArray::number(flag) + '\n' + view.toUtf8();
    return QString::fromLatin1(
               QMessageAuthenticationCode::hash(shown, key, QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".jpg");
}

std::optional<QByteArray> key(const AppContext& context) {
    const QString storage = context.paths.storageDir;
    if (storage.isEmpty())
        return std::nullopt;
    Keys& kept = keys();
    QMutexLocker lock(&kept.mutex);
    if (const auto found = kept.byStorage.constFind(storage); found != kept.byStorage.cend())
        return *found;
    bool failed = false;
    LocalDBRequests db(context, [&failed](const QString&) { failed = true; });
    if (failed)
        return std::nullopt;
    if (!hasKeyTable(db, failed) && !makeKeyTable(db, failed))
        return std::nullopt;
    std::optional<QByteArray> key = readKey(db, failed);
    // A key is made only when the read itself worked; after a database error an existing key may
    // merely have been unreadable.
    if (!key && !failed) {
        QByteArray made(KEY_SIZE, Qt::Uninitialized);
        QRandomGenerator::system()->generate(made.begin(), made.end());
        db.insertRequest(RecordList{QVariantMap{{QStringLiteral("key"), made}}},
                         LocalDBQueries::insertPictureKey(made), [](qint64) {});
        // The key is taken from the database and not from made, so no file is named by a key that
        // was not stored.
        key = readKey(db, failed);
        if (key)
            dropOlderLayout(storage);
    }
    if (!key) {
        qCWarning(lcImages, "no key for picture names: pictures are not stored");
        return std::nullopt;
    }
    kept.byStorage.insert(storage, *key);
    return key;
}

std::optional<QString> filePath(const AppContext& context, qint64 productId, int flag, const QString& view) {
    const std::optional<QString> pictures = folder(context.paths.storageDir);
    if (!pictures)
        return std::nullopt;
    const std::optional<QByteArray> installationKey = key(context);
    if (!installationKey)
        return std::nullopt;
    return QDir(*pictures).filePath(fileName(*installationKey, productId, flag, view));
}

void dropOlderLayout(const QString& storageDir) {
    // Only a number's folder holding nothing but its own cache files: nothing else is touched.
    QDirIterator folders(storageDir, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (folders.hasNext()) {
        folders.next();
        const QString name = folders.fileName();
        if (!isNumber(name))
            continue;
        QDir dir(folders.filePath());
        bool onlyPictures = true;
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // Folder 12 may hold 12_sales_cache.jpg; a single entry of another kind, hidden ones
        // included, keeps the whole folder.
        for (const QString& entry : entries) {
            if (!entry.startsWith(name + QLatin1Char('_')) || !entry.endsWith(QLatin1String("_cache.jpg")))
                onlyPictures = false;
        }
        if (!onlyPictures)
            continue;
        for (const QString& entry : entries)
            dir.remove(entry);
        // Removes only an empty folder, so one with a file that could not be deleted stays.
        QDir().rmdir(folders.filePath());
    }
}

} // namespace PictureNames
