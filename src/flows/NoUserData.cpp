#include "NoUserData.h"

#include "ServerCommands.h"
#include "SyncTransaction.h"
#include "URLRequestJSONData.h"

#include <QJsonObject>

NoUserData::NoUserData(const AppContext& context, std::function<void(bool)> completion,
                       SyncChains::StepGate gate) {
    URLRequestJSONData::sendDated(context, ServerCommands::catalogueRecord(), ServerCommands::Catalogue,
                                  [&context, completion = std::move(completion), gate = std::move(gate)](
                                      const QJsonObject& reply, const QDateTime& serverTime) {
                                      bool stored = false;
                                      if (!ServerCommands::catalogueFailed(reply)) {
                                          SyncTransaction sync(context, serverTime);
                                          stored = SyncChains::publicPart(sync, reply, gate) && sync.commit();
                                      }
                                      if (completion)
                                          completion(stored);
                                  });
}
