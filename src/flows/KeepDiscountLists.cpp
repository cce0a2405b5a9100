#include "KeepDiscountLists.h"

#include "GetLocalDBDiscounts.h"
#include "SyncWorker.h"

void KeepDiscountLists::after(const AppContext& context, const ListChanges& changes) {
    if (!changes.massDiscounts && !changes.personalDiscounts)
        return;
    SyncWorker* worker = context.syncWorker;
    // The worker waits for its run before it goes: the pointer outlives the run.
    SyncWorker::run<bool>(
        worker,
        [workerContext = SyncWorker::contextFor(context), changes, worker] {
            if (!worker || !worker->stopping())
                GetLocalDBDiscounts::keepChanged(workerContext, changes);
            return true;
        },
        {});
}
