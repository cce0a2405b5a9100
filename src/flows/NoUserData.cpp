#include "NoUserData.h"

#include "KeepDiscountLists.h"
#include "LocalDBQueries.h"
#include "ServerCommands.h"
#include "SyncTransaction.h"
#include "SyncWorker.h"
#include "URLRequestJSONData.h"

#include <QJsonObject>

NoUserData::NoUserData(const AppContext& context, std::function<void(bool)> completion,
                       SyncChains::StepGate gate) {
    URLRequestJSONData::sendForBody(
        context, ServerCommands::catalogueRecord(), ServerCommands::Catalogue,
        [&context, completion = std::move(completion), gate = std::move(gate)](const ReplyBody& body) {
            // Parsed and merged on the worker; only the outcome comes back.
            SyncWorker::run<bool>(
                context.syncWorker,
                [body = body, workerContext = SyncWorker::contextFor(context),
                 gate = SyncWorker::stoppable(context.syncWorker, gate)]() mutable {
                    QJsonObject reply = body.takeRecord();
                    if (ServerCommands::catalogueFailed(reply))
                        return false;
                    SyncTransaction sync(workerContext, body.serverTime);
                    // A member who signed in while the request was out has the catalogue already,
                    // from their own reply; the visitor's must not write over it.
                    if (sync.isOpen()) {
                        const auto member = sync.db().select(LocalDBQueries::selectUserDetailsShort());
                        if (member && !member->isEmpty())
                            return true;
                    }
                    return SyncChains::publicPart(sync, std::move(reply), gate) && sync.commit();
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
