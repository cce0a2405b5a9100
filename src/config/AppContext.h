// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeploymentSettings.h"
#include "Timeouts.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class ServerApi;
class SyncWorker;

// Where the client keeps its files: the read-only folder it ships in (the shipped
// database) and the writable storage folder (working database, picture folders).
struct StoragePaths {
    QString applicationDir;
    QString storageDir;
};

// How the working copy is keyed. rawKey: the installation's own 32-byte key, from the system
// keyring; empty: the deployment's key. locked: its key is in a keyring that did not answer,
// so it is not opened at all (and not taken for a first run either).
struct DatabaseKeying {
    QByteArray rawKey;
    bool locked = false;
};

// The long-lived objects that operations need. Built once by the application (or a
// test) and outliving every operation that holds a reference to it.
struct AppContext {
    DeploymentSettings settings;
    QNetworkAccessManager* network = nullptr;
    StoragePaths paths;
    DatabaseKeying keying;
    Timeouts timeouts;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Where replies are parsed and merged, off the interface thread; none: on the calling
    // thread, as the operation is called.
    SyncWorker* syncWorker = nullptr;
    // What the flows ask the server through (ServerApi::of); none: the request channel.
    ServerApi* server = nullptr;
};
