// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstallationKey.h"

#include "DatabaseFile.h"
#include "DatabaseKey.h"
#include "KivoraLog.h"
#include "LocalDBRequests.h"
#include "OwnerOnly.h"
#include "SqlCipher.h"
#include "SystemKeyring.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThreadPool>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Moves the working database from the deployment's key to a random key kept in the system keyring,
// and reports which key opens it. A marker file beside the database names the keyring entry.
// Without a marker, a key is made, stored, read back and then used to re-key the file; with one,
// the stored key is tried on the file. The object is a job of its own: resolve() creates it, its
// steps continue in callbacks, and finish() reports the result and deletes it.
QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    // Filled in 32-bit words, so count has to be a multiple of 4: the 16 and 32 bytes makeKey()
    // asks for are 4 and 8 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
    return bytes;
}

// The entry id the marker names; empty when there is no marker or it names nothing valid.
} // namespace

QString InstallationKey::readMarker(const QString& marker) {
    QFile file(marker);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A marker as writeMarker() leaves it is 33 bytes, 32 hex digits and a newline, which
    // trimmed() drops.
    const QString id = QString::fromLatin1(file.read(64)).trimmed();
    static const QRegularExpression valid(QStringLiteral("^[0-9a-f]{32}$"));
    return valid.match(id).hasMatch() ? id : QString();
}

// QSaveFile puts the new marker in place only at commit, so a write cut short never leaves half an
// id. The folder is synced as well, because the marker must be on disk before rekey() lets the
// database change its key.
bool InstallationKey::writeMarker(const QString& marker, const QString& id) {
    QSaveFile file(marker);
    if (!file.open(QIODevice::WriteOnly) || !OwnerOnly::restrict(file))
        return false;
    const QByteArray line = id.toLatin1() + '\n';
    return file.write(line) == line.size() && file.commit() &&
           SqlCipher::syncFile(QFileInfo(marker).absolutePath());
}

// Works on a copy: the original stays untouched until the copy has been written, closed and opened
// with the new key. It runs on a pool thread and so uses only its parameters. why must not be
// null; it is set on each failure.
bool InstallationKey::rekeyFile(const QString& file, const QByteArray& oldKey, const QByteArray& newKey,
                                QString* why) {
    const QString partial = file + QStringLiteral(".rekey");
    sqlite3* connection = SqlCipher::openRaw(file, oldKey, SqlCipher::OpenMode::Existing);
    if (!connection) {
        *why = QStringLiteral("the working copy does not open");
        return false;
    }
    const bool exported = SqlCipher::exportKeyed(connection, partial, newKey);
    sqlite3_close_v2(connection);
    if (!exported) {
        *why = QStringLiteral("the re-keyed copy could not be written");
        return false;
    }
    if (!SqlCipher::opensWith(partial, newKey)) {
        QFile::remove(partial);
        *why = QStringLiteral("the re-keyed copy does not open");
        return false;
    }
    // POSIX rename replaces the existing file in one step, so the path holds either the old or the
    // new database. QFile::rename would refuse because the target exists.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(partial);
        *why = QStringLiteral("the re-keyed copy could not replace the working copy");
        return false;
    }
    // The file has already been replaced, so the result of this call does not change the answer.
    SqlCipher::syncFile(QFileInfo(file).absolutePath());
    return true;
}

// The start is queued, so done is not called before resolve() has returned, and the calling thread
// needs a running event loop.
void InstallationKey::resolve(const StoragePaths& paths, const DeploymentSettings& settings, Done done) {
    auto* job = new InstallationKey(paths, settings, std::move(done));
    QMetaObject::invokeMethod(job, &InstallationKey::start, Qt::QueuedConnection);
}

// Stored keys are found again by this exact text; a different wording would no longer find those
// already saved.
QString InstallationKey::entryName(const QString& id) {
    return QStringLiteral("database key ") + id;
}

QString InstallationKey::markerFile(const QString& databaseFile) {
    return databaseFile + QStringLiteral(".keyring");
}

// The deployment key is kept in its raw 32-byte form, the form the file is opened with below.
// Without a storage folder _file stays empty, which start() takes as nothing to do.
InstallationKey::InstallationKey(const StoragePaths& paths, const DeploymentSettings& settings, Done done)
    : _paths(paths)
    , _settings(settings)
    , _done(std::move(done))
    , _deploymentKey(DatabaseKey::raw(DatabaseKey::derive(settings.databasePassword))) {
    if (!paths.storageDir.isEmpty())
        _file = QDir(paths.storageDir).filePath(DatabaseFile::name());
}

void InstallationKey::start() {
    if (_file.isEmpty()) {
        finish({});
        return;
    }
    // What a re-key cut short left behind.
    QFile::remove(_file + QStringLiteral(".rekey"));
    const QString id = readMarker(markerFile(_file));
    // An empty id also covers a marker with unusable content, so the marker is removed before a
    // new key is made.
    if (id.isEmpty()) {
        QFile::remove(markerFile(_file));
        keyFresh();
        return;
    }
    // The answer may come after this object is gone; the QPointer is then null and the answer is
    // dropped.
    QPointer<InstallationKey> self(this);
    SystemKeyring::read(entryName(id), [self, id](const SystemKeyring::Answer& answer) {
        if (!self)
            return;
        switch (answer.status) {
        case SystemKeyring::Status::Ok:
            self->onMarkedKey(id, answer.data);
            break;
        case SystemKeyring::Status::Missing:
            self->onMarkedKeyMissing(id);
            break;
        case SystemKeyring::Status::Unavailable:
            self->onKeyringSilent(answer.why);
            break;
        }
    });
}

// The order of the tests matters. A key that opens the file ends the job; a missing file makes the
// marker meaningless; a file still on the deployment key is re-keyed. Only what is left after
// these is moved aside.
void InstallationKey::onMarkedKey(const QString& entry, const QByteArray& key) {
    if (key.size() == 32 && SqlCipher::opensWith(_file, key)) {
        finish({key, false});
        return;
    }
    if (!QFileInfo(_file).isFile()) {
        QFile::remove(markerFile(_file));
        keyFresh();
        return;
    }
    if (key.size() == 32 && SqlCipher::opensWith(_file, _deploymentKey)) {
        // Stopped between the marker and the rename: the same key again.
        rekey(entry, key);
        return;
    }
    moveAside(QStringLiteral("the key in the system keyring does not open it"));
    keyFresh();
}

// With the entry gone, only the deployment key is left to try. If that does not open an existing
// file, the file is moved aside and a new one is made.
void InstallationKey::onMarkedKeyMissing(const QString& entry) {
    Q_UNUSED(entry);
    if (!QFileInfo(_file).isFile() || SqlCipher::opensWith(_file, _deploymentKey)) {
        // Never keyed from the keyring after all: the marker went first.
        QFile::remove(markerFile(_file));
        keyFresh();
        return;
    }
    moveAside(QStringLiteral("its key is gone from the system keyring"));
    keyFresh();
}

// A keyring that does not answer may do so later, so neither the file nor the marker is touched
// here, unlike when the entry is missing.
void InstallationKey::onKeyringSilent(const QString& why) {
    if (QFileInfo(_file).isFile() && SqlCipher::opensWith(_file, _deploymentKey)) {
        qCWarning(lcDb, "the system keyring does not answer (%s): the database stays on the deployment's key",
                  qPrintable(why));
        finish({});
        return;
    }
    qCWarning(lcDb,
              "the system keyring does not answer (%s): the database, keyed from it, stays closed until it "
              "answers",
              qPrintable(why));
    // The empty key alone would mean the deployment's key; locked is what tells the caller not to
    // open the file.
    finish({QByteArray(), true});
}

void InstallationKey::keyFresh() {
    // The working copy as the client makes it (from the shipped file on a first run).
    {
        // The keying is left at its default, an empty rawKey, so the working copy is opened on the
        // deployment's key. The block ends the object before the file is tested and copied.
        AppContext context;
        context.settings = _settings;
        context.paths = _paths;
        LocalDBRequests made(context, [](const QString&) {});
    }
    if (!QFileInfo(_file).isFile() || !SqlCipher::opensWith(_file, _deploymentKey)) {
        // Whatever is wrong, the client's own opening reports it.
        finish({});
        return;
    }
    makeKey();
}

// Nothing on disk changes until the keyring has returned the same 32 bytes. If the file were
// re-keyed first, a keyring that accepts a key but does not keep it would leave the database
// without one. The random id gives each attempt an entry of its own.
void InstallationKey::makeKey() {
    const QString id = QString::fromLatin1(randomBytes(16).toHex());
    const QByteArray key = randomBytes(32);
    QPointer<InstallationKey> self(this);
    SystemKeyring::write(entryName(id), key, [self, id, key](const SystemKeyring::Answer& written) {
        if (!self)
            return;
        if (written.status != SystemKeyring::Status::Ok) {
            qCWarning(lcDb, "no system keyring (%s): the database stays on the deployment's key for now",
                      qPrintable(written.why));
            self->finish({});
            return;
        }
        SystemKeyring::read(entryName(id), [self, id, key](const SystemKeyring::Answer& read) {
            if (!self)
                return;
            if (read.status != SystemKeyring::Status::Ok || read.data != key) {
                qCWarning(lcDb, "the system keyring does not give the key back: the database stays on the "
                                "deployment's key for now");
                // No marker names this entry yet, so it can go without affecting the database.
                SystemKeyring::remove(entryName(id), {});
                self->finish({});
                return;
            }
            self->rekey(id, key);
        });
    });
}

// The marker is written before the file is re-keyed. Stopped in between, the next start finds a
// marker whose key does not open the file, sees that the deployment key does, and repeats the
// step. In the other order, a re-keyed file could be left with nothing naming its key.
void InstallationKey::rekey(const QString& entry, const QByteArray& key) {
    if (!writeMarker(markerFile(_file), entry)) {
        qCWarning(lcDb,
                  "cannot write the keyring marker: the database stays on the deployment's key for now");
        // writeMarker() can also fail after the commit, at the sync, so a marker may already be
        // there.
        QFile::remove(markerFile(_file));
        finish({});
        return;
    }
    // Off the interface thread: the copy takes as long as the catalogue is large.
    QPointer<InstallationKey> self(this);
    // The worker gets copies of all it needs and only passes self along; self is tested and used
    // back on the application's thread.
    QThreadPool::globalInstance()->start([self, file = _file, old = _deploymentKey, key, entry] {
        QString why;
        const bool done = InstallationKey::rekeyFile(file, old, key, &why);
        // Posted to the application object, which outlasts this job, so the result is handled on
        // the thread that object lives in.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done, why, key, entry, file] {
                if (!self)
                    return;
                if (done) {
                    qCInfo(lcDb, "the database is keyed from the system keyring");
                    self->finish({key, false});
                    return;
                }
                qCWarning(lcDb, "cannot re-key the database (%s): it stays on the deployment's key for now",
                          qPrintable(why));
                // rekeyFile() reports failure only while the original is still in place, so
                // dropping the marker and then the entry returns to the state before the attempt.
                QFile::remove(markerFile(file));
                SystemKeyring::remove(entryName(entry), {});
                self->finish({});
            },
            Qt::QueuedConnection);
    });
}

// The time in the name keeps files set aside earlier from blocking the rename, as QFile::rename
// does not overwrite. The marker goes even if the move fails, and keyFresh(), which both callers
// run next, then meets the same file.
void InstallationKey::moveAside(const QString& why) {
    const QString aside = _file + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    const bool moved = QFile::rename(_file, aside);
    QFile::remove(markerFile(_file));
    qCWarning(lcDb, "the database does not open: %s; %s, the member signs in again", qPrintable(why),
              moved ? qPrintable(QStringLiteral("moved aside as ") + QFileInfo(aside).fileName())
                    : "it could not be moved aside");
}

// Taking the callback out of _done means a second call would report nothing. Deletion is deferred
// because the job's own methods are still running when they call this.
void InstallationKey::finish(DatabaseKeying keying) {
    Done done = std::exchange(_done, Done());
    if (done)
        done(keying);
    deleteLater();
}
