/*
 * Opens a transaction at construction, stamped with the server's time when valid, else the
 * context's clock, else the system's; commit goes through only while it is open.
 */
#include "SyncTransaction.h"

#include "AppContext.h"

namespace {

QDateTime stampTimeOf(const AppContext& context, const QDateTime& serverTime) {
    if (serverTime.isValid())
        return serverTime;
    return context.now ? context.now() : QDateTime::currentDateTime();
}

} // namespace

SyncTransaction::SyncTransaction(const AppContext& context, const QDateTime& serverTime)
    : _db(context) {
    _began = _db.begin(stampTimeOf(context, serverTime));
}

bool SyncTransaction::commit() {
    return isOpen() && _db.commit();
}
