// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoUserData.h"

#include "KeepDiscountLists.h"
#include "LocalDBQueries.h"
#include "ServerApi.h"
#include "SyncTransaction.h"
#include "SyncWorker.h"

NoUserData::NoUserData(const AppContext& context, std::function<void(bool)> completion,
                       SyncChains::StepGate gate) {
    ServerApi::of(context).catalogue(
        context, [&context, completion = std::move(completion),
                  gate = std::move(gate)](DeferredReply<CatalogueReply> deferred) {
            // Parsed and merged on the worker; only the outcome comes back.
            SyncWorker::run<bool>(
                context.syncWorker,
                [deferred = std::move(deferred), workerContext = SyncWorker::contextFor(context),
                 gate = SyncWorker::stoppable(context.syncWorker, gate)]() mutable {
                    CatalogueReply reply = deferred.take();
                    if (reply.failed)
                        return false;
                    SyncTransaction sync(workerContext, reply.serverTime);
                    // A member who signed in while the request was out has the catalogue already,
                    // from their own reply; the visitor's must not write over it.
                    if (sync.isOpen()) {
                        const auto member = sync.db().select(LocalDBQueries::selectUserDetailsShort());
                        if (member && !member->isEmpty())
                            return true;
                    }
                    return SyncChains::publicPart(sync, std::move(reply.data), gate) && sync.commit();
                },
                [&context, completion](bool stored) {
                    if (completion)
                        completion(stored);
                    // The whole public part: every list it shows.
                    if (stored)
                        KeepDiscountLists::after(context, ListChanges::all());
                });
        });
}
