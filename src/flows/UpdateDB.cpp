#include "UpdateDB.h"

#include "LocalDBQueries.h"
#include "ServerCommands.h"
#include "SyncDatabase.h"
#include "SyncTransaction.h"
#include "SyncWorker.h"
#include "URLRequestJSONData.h"

#include <QJsonObject>

namespace {

// The table stamps; nothing when the database cannot be opened or read.
std::optional<QList<Row>> tableStamps(const AppContext& context) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return std::nullopt;
    return db.select(LocalDBQueries::selectTblLastUpdate());
}

} // namespace

UpdateDB::UpdateDB(const AppContext& context, const QVariantMap& updateRecord,
                   std::function<void(bool)> completion, SyncChains::StepGate gate,
                   std::function<void(bool)> refreshed) {
    const auto report = [](const std::function<void(bool)>& done) {
        if (done)
            done(true);
    };
    const auto stamps = tableStamps(context);
    if (!stamps || stamps->isEmpty()) {
        report(completion);
        return;
    }

    QVariantMap record = updateRecord;
    record.insert(ServerCommands::updateRecord(updateRecord.value(QStringLiteral("phone_number")).toString(),
                                               updateRecord.value(QStringLiteral("pin")).toString(),
                                               *stamps));
    // The request holds the run: the completion lives in its callback until the reply, which
    // is parsed and merged on the worker.
    URLRequestJSONData::sendForBody(context, std::move(record), ServerCommands::Update,
                                    [&context, completion = std::move(completion), report,
                                     gate = std::move(gate),
                                     refreshed = std::move(refreshed)](const ReplyBody& body) {
                                        SyncWorker::run<bool>(
                                            context.syncWorker,
                                            [body, workerContext = SyncWorker::contextFor(context),
                                             gate = SyncWorker::stoppable(context.syncWorker, gate)] {
                                                const QJsonObject reply = body.record();
                                                if (ServerCommands::updateFailed(reply))
                                                    return false;
                                                // All of the update or none of it; the outcome is true either
                                                // way.
                                                SyncTransaction sync(workerContext, body.serverTime);
                                                return SyncChains::update(sync, reply, gate) && sync.commit();
                                            },
                                            [completion, report, refreshed](bool ok) {
                                                if (refreshed)
                                                    refreshed(ok);
                                                report(completion);
                                            });
                                    });
}
