// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncOrder.h"

#include <QHash>
#include <QMutex>

#include <atomic>

namespace {

// Numbers requests from one process-wide counter and remembers in memory, per storage folder and
// under a mutex, the highest number whose merge was kept.
std::atomic<SyncOrder::Ticket> nextTicket{1};

struct Kept {
    QMutex mutex;
    QHash<QString, SyncOrder::Ticket> newest; // by storage folder
};

Kept& keptTickets() {
    static Kept instance;
    return instance;
}

} // namespace

SyncOrder::Ticket SyncOrder::sent() {
    return nextTicket.fetch_add(1, std::memory_order_relaxed);
}

bool SyncOrder::overtaken(const QString& storageDir, Ticket ticket) {
    Kept& k = keptTickets();
    const QMutexLocker lock(&k.mutex);
    // Tickets start at 1, so the default 0 overtakes nothing; with 5 kept, 4 is overtaken but 5 is
    // not.
    return k.newest.value(storageDir, 0) > ticket;
}

void SyncOrder::kept(const QString& storageDir, Ticket ticket) {
    Kept& k = keptTickets();
    const QMutexLocker lock(&k.mutex);
    SyncOrder::Ticket& newest = k.newest[storageDir];
    newest = std::max(newest, ticket);
}
