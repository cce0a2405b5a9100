// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"

#include <QObject>
#include <QThreadPool>

#include <any>
#include <atomic>
#include <functional>
#include <map>

// Runs the heavy half of the synchronisations (parsing a reply, merging it on a connection of
// its own) off the interface thread, one run after another, and hands each outcome back to
// the thread this object lives on, through its event loop. A completion never runs on the
// worker: the work returns a value, and only that value crosses threads.
//
// Runs never overlap, so two synchronisations never contend for the database's write lock.
// Destroying the worker asks the running merge to stop at its next step (its transaction
// rolls back) and waits for it; outcomes not yet handed over are dropped.
class SyncWorker : public QObject {
    Q_OBJECT

public:
    explicit SyncWorker(QObject* parent = nullptr);
    ~SyncWorker() override;

    // Read by the merges between their steps.
    bool stopping() const { return _stopping.load(std::memory_order_relaxed); }
    // Stops the running merge at its next step and waits until the worker is idle.
    void stop();

    // What a run takes to the worker: its own copy of the context, without this thread's objects.
    static AppContext contextFor(const AppContext& context);
    // A merge's step gate that also stops it when its worker goes away.
    static std::function<bool(int step)> stoppable(SyncWorker* worker, std::function<bool(int step)> gate);

    // work runs on the worker; done gets its result later on this object's thread. Without
    // a worker both run here and now, in turn (the fuzzer and single-threaded callers).
    template <typename Result>
    static void run(SyncWorker* worker, std::function<Result()> work,
                    std::function<void(const Result&)> done) {
        if (!worker) {
            const Result result = work();
            if (done)
                done(result);
            return;
        }
        worker->start([work = std::move(work)]() -> std::any { return work(); },
                      [done = std::move(done)](const std::any& result) {
                          if (done)
                              done(std::any_cast<const Result&>(result));
                      });
    }

private:
    using Delivery = std::function<void(const std::any&)>;
    void start(std::function<std::any()> work, Delivery done);
    void deliver(quint64 ticket, const std::any& result);

    QThreadPool _pool;
    std::atomic_bool _stopping{false};
    // Interface thread only: the completions stay on the thread that may run them.
    std::map<quint64, Delivery> _pending;
    quint64 _nextTicket = 0;
};
