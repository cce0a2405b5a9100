// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeepDiscountLists.h"

#include "GetLocalDBDiscounts.h"
#include "SyncWorker.h"

#include <QPointer>
#include <QTimer>

namespace {

// A keeping gives way to any other connection's write: after a sign-in the rows' pictures
// are stored one after another, and a list read meanwhile is often not kept. It is tried
// again a little later, each time twice as late, a few times.
constexpr int FIRST_RETRY_MS = 500;
constexpr int TRIES = 7;

void keep(const AppContext& context, const ListChanges& changes, int tried) {
    SyncWorker* worker = context.syncWorker;
    // The worker waits for its run before it goes: the pointer outlives the run.
    SyncWorker::run<ListChanges>(
        worker,
        [workerContext = SyncWorker::contextFor(context), changes, worker] {
            if (worker && worker->stopping())
                return ListChanges::none();
            return GetLocalDBDiscounts::keepChanged(workerContext, changes);
        },
        [&context, tried, guard = QPointer<SyncWorker>(worker)](const ListChanges& left) {
            if (!guard || guard->stopping() || (!left.massDiscounts && !left.personalDiscounts) ||
                tried + 1 >= TRIES)
                return;
            QTimer::singleShot(FIRST_RETRY_MS << tried, guard.data(),
                               [&context, left, tried] { keep(context, left, tried + 1); });
        });
}

} // namespace

void KeepDiscountLists::after(const AppContext& context, const ListChanges& changes) {
    if (!changes.massDiscounts && !changes.personalDiscounts)
        return;
    keep(context, changes, 0);
}
