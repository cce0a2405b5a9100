// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"

#include <QObject>

#include <functional>

// Finds how the working copy is keyed before anything opens it, and keys it from the system
// keyring when it is still on the deployment's key: 32 random bytes are stored in the
// keyring, read back, and the working copy is re-keyed on a copy renamed into place.
//
// A marker beside the working copy (kivora_db_2.db.keyring) names the keyring entry; it is
// written before the re-keyed copy replaces the old one, so after a kill at any moment the
// file opens with the keyring's key or still with the deployment's (and is re-keyed again).
// - no marker: a first run or a copy on the deployment's key; without a keyring the client
//   keeps the deployment's key and tries again at its next start;
// - marker, keyring does not answer: the file is left alone and not opened (locked);
// - marker, the keyring answers but its key is gone or does not open the file: the file is
//   moved aside (kivora_db_2.db.unreadable-<time>), a fresh copy is made and the member
//   signs in again.
// Every case is logged (kivora.db) with its reason.
class InstallationKey : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const DatabaseKeying&)>;

    // done is called once, through the event loop, never before resolve() returns.
    static void resolve(const StoragePaths& paths, const DeploymentSettings& settings, Done done);

    // The marker's name for the database file at path; the keyring entry's for a marker's id.
    static QString markerFile(const QString& databaseFile);
    static QString entryName(const QString& id);
    // The id a marker names (32 hex digits); empty when there is none or it is not valid.
    static QString readMarker(const QString& marker);
    // Written and forced to disk before the re-keyed copy replaces the file.
    static bool writeMarker(const QString& marker, const QString& id);
    // The file's data under the new raw key on a copy renamed over it: the file is never
    // changed in place, so a kill at any moment leaves one whole file under one of the keys.
    static bool rekeyFile(const QString& file, const QByteArray& oldKey, const QByteArray& newKey,
                          QString* why);

private:
    InstallationKey(const StoragePaths& paths, const DeploymentSettings& settings, Done done);

    void start();
    void onMarkedKey(const QString& entry, const QByteArray& key);
    void onMarkedKeyMissing(const QString& entry);
    void onKeyringSilent(const QString& why);
    void keyFresh();
    void makeKey();
    void rekey(const QString& entry, const QByteArray& key);
    void moveAside(const QString& why);
    void finish(DatabaseKeying keying);

    StoragePaths _paths;
    DeploymentSettings _settings;
    Done _done;
    QString _file;
    QByteArray _deploymentKey;
};
