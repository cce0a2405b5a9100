#include "NoUserData.h"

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
                [body, workerContext = SyncWorker::contextFor(context),
                 gate = SyncWorker::stoppable(context.syncWorker, gate)] {
                    const QJsonObject reply = body.record();
                    if (ServerCommands::catalogueFailed(reply))
                        return false;
                    SyncTransaction sync(workerContext, body.serverTime);
                    return SyncChains::publicPart(sync, reply, gate) && sync.commit();
                },
                [completion](bool stored) {
                    if (completion)
                        completion(stored);
                });
        });
}
