// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"
#include "CannedNetwork.h"
#include "ServerRequests.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>

// What every target needs: a Qt application, a deployment of the targets' own
// (fuzz-settings.json, which the seed replies were captured under) and temporary folders
// holding a shipped database file made from the schema.
class FuzzSupport {
public:
    // Made on the first call; lives until the process ends.
    static FuzzSupport& instance();

    AppContext& context() { return _context; }
    CannedNetwork& network() { return _network; }

    // The working copy in the storage folder.
    QString workingFile() const;
    // Leaves the storage folder as on a first run: no working copy, no pictures.
    void freshStorage();
    // The storage folder as after a member's sign-in with a small catalogue (two products,
    // a purchase, a mass and a personal discount, every stamp).
    void storeMember();
    // That member's phone number and PIN as typed.
    static Credentials member();

    // Runs the event loop until done() holds. The canned replies arrive at once, so a
    // flow that never ends is a fault: the fuzzer's time-out reports it.
    void runUntil(const std::function<bool()>& done);

private:
    FuzzSupport();
    QString memberDatabase();

    QTemporaryDir _applicationDir;
    QTemporaryDir _storageDir;
    CannedNetwork _network;
    AppContext _context;
    QString _memberDatabase;
};
