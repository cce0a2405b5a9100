// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncWorker.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Pairs work on a one-thread pool with completions that stay in _pending on the owning thread. A
// ticket links the two: start files the completion before queueing the work, and the posted result
// finds it again in deliver. Stopping is final, since the flag is never reset.
SyncWorker::SyncWorker(QObject* parent)
    : QObject(parent) {
    _pool.setMaxThreadCount(1);
    _pool.setObjectName(QStringLiteral("kivora-sync"));
}

SyncWorker::~SyncWorker() {
    stop();
}

void SyncWorker::stop() {
    _stopping.store(true, std::memory_order_relaxed);
    _pool.clear();
    _pool.waitForDone();
    _pending.clear();
}

AppContext SyncWorker::contextFor(const AppContext& context) {
    AppContext copy = context;
    // With syncWorker null, a run started from this copy executes in place instead of queueing
    // behind its own caller.
    copy.network = nullptr;
    copy.syncWorker = nullptr;
    return copy;
}

std::function<bool(int)> SyncWorker::stoppable(SyncWorker* worker, std::function<bool(int)> gate) {
    if (!worker)
        return gate;
    return
        [worker, gate = std::move(gate)](int step) { return (!gate || gate(step)) && !worker->stopping(); };
}

void SyncWorker::start(std::function<std::any()> work, Delivery done) {
    // Once stopping, the work is dropped and done is never called.
    if (stopping())
        return;
    const quint64 ticket = _nextTicket++;
    _pending.emplace(ticket, std::move(done));
    _pool.start([this, ticket, work = std::move(work)] {
        std::any result = work();
#ifdef __GLIBC__
        // A merge's parsed reply is gone now; its pages go back to the system before the
        // screens read what it stored, instead of waiting in this thread's heap.
        malloc_trim(0);
#endif
        QMetaObject::invokeMethod(
            this, [this, ticket, result = std::move(result)] { deliver(ticket, result); },
            Qt::QueuedConnection);
    });
}

void SyncWorker::deliver(quint64 ticket, const std::any& result) {
    const auto found = _pending.find(ticket);
    if (found == _pending.end())
        return;
    // Taken out before the call, so a completion may start another run or clear _pending while it
    // executes.
    const Delivery done = std::move(found->second);
    _pending.erase(found);
    done(result);
}
