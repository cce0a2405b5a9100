// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SyncDatabase.h"

#include <QDateTime>

struct AppContext;

// One synchronisation (a sign-in, an update, the visitor download) as a unit: one open
// connection and one transaction carried through every step, so the member, every table
// and every stamp are kept together at commit() or not at all. Whatever is not committed
// when the object goes is rolled back, as the engine does for a killed process.
//
// The stamps of the run carry the server's clock when its reply said it; without it each
// table keeps the stamp it had (SyncDatabase::stamp), never the local clock's. Holds no thread affinity of its own: a worker
// that makes it may run the whole chain.
class SyncTransaction {
public:
    SyncTransaction(const AppContext& context, const QDateTime& serverTime);

    // The database opened and the transaction began.
    bool isOpen() const { return _began && _db.isOpen(); }
    bool commit();

    SyncDatabase& db() { return _db; }
    const AppContext& context() const { return _db.context(); }

private:
    SyncDatabase _db;
    bool _began = false;
};
