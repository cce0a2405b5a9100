// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncTransaction.h"

#include "AppContext.h"

// Opens the connection, then begins its transaction; commit() passes through only while both hold.
SyncTransaction::SyncTransaction(const AppContext& context, const QDateTime& serverTime)
    : _db(context) {
    _began = _db.begin(serverTime);
}

bool SyncTransaction::commit() {
    return isOpen() && _db.commit();
}
