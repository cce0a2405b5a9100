// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdateDB.h"

#include "KeepDiscountLists.h"
#include "KivoraLog.h"
#include "LocalDBQueries.h"
#include "LooseValue.h"
#include "ServerApi.h"
#include "SyncDatabase.h"
#include "SyncOrder.h"
#include "SyncTransaction.h"
#include "SyncWorker.h"

namespace {

// The table stamps; nothing when the database cannot be opened or read.
std::optional<QList<TableStamp>> tableStamps(const AppContext& context) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return std::nullopt;
    const auto rows = db.select(LocalDBQueries::selectTblLastUpdate());
    if (!rows)
        return std::nullopt;
    QList<TableStamp> stamps;
    stamps.reserve(rows->size());
    for (const Row& row : *rows)
        stamps.append(
            {row.value(QStringLiteral("db_tbl_name")).toString(), row.value(QStringLiteral("last_update"))});
    return stamps;
}

enum class Outcome { Merged, Failed, Discarded };

struct Result {
    Outcome outcome = Outcome::Failed;
    ListChanges changes;
};

// Whether the member the request was sent for is still the stored one. A sign-in as
// another member may have committed while the request was out; its reply must not write
// the previous member back over the new one.
bool stillStored(SyncDatabase& db, const QVariant& phoneNumber) {
    const auto rows = db.select(LocalDBQueries::selectUserDetailsShort());
    return rows && !rows->isEmpty() &&
           LooseValue::equal(rows->constFirst().value(QStringLiteral("phone_number")), phoneNumber);
}

} // namespace

UpdateDB::UpdateDB(const AppContext& context, const Credentials& member, std::function<void(bool)> completion,
                   SyncChains::StepGate gate, std::function<void(bool)> refreshed,
                   std::function<void(const ListChanges&)> changed) {
    const auto report = [](const std::function<void(bool)>& done) {
        if (done)
            done(true);
    };
    auto stamps = tableStamps(context);
    if (!stamps || stamps->isEmpty()) {
        if (changed)
            changed(ListChanges::none());
        report(completion);
        return;
    }

    // The request holds the run: the completion lives in its callback until the reply, which
    // is parsed and merged on the worker.
    const SyncOrder::Ticket ticket = SyncOrder::sent();
    ServerApi::of(context).update(
        context, {member, std::move(*stamps)},
        [&context, ticket, phoneNumber = member.phoneNumber, completion = std::move(completion), report,
         gate = std::move(gate), refreshed = std::move(refreshed),
         changed = std::move(changed)](DeferredReply<UpdateReply> deferred) {
            SyncWorker::run<Result>(
                context.syncWorker,
                [deferred = std::move(deferred), workerContext = SyncWorker::contextFor(context), phoneNumber,
                 ticket, gate = SyncWorker::stoppable(context.syncWorker, gate)]() mutable -> Result {
                    UpdateReply reply = deferred.take();
                    if (reply.failed)
                        return {Outcome::Failed, {}};
                    // All of the update or none of it; the outcome is true either
                    // way. Merges run one at a time on the worker, so the member
                    // read here is the one the merge would write over.
                    SyncTransaction sync(workerContext, reply.serverTime);
                    if (!sync.isOpen())
                        return {Outcome::Failed, {}};
                    // A later synchronisation's reply, already kept, holds all of this
                    // one and more.
                    const QString storage = workerContext.paths.storageDir;
                    if (!stillStored(sync.db(), phoneNumber) || SyncOrder::overtaken(storage, ticket))
                        return {Outcome::Discarded, {}};
                    if (!SyncChains::update(sync, std::move(reply.data), gate) || !sync.commit()) {
                        // The stored data stays as it was; the log tells a full disk apart.
                        if (sync.db().requests().storageFault() == LocalDBRequests::StorageFault::NoSpace)
                            qCWarning(lcSync, "update not kept: not enough space on the storage");
                        return {Outcome::Failed, {}};
                    }
                    SyncOrder::kept(storage, ticket);
                    return {Outcome::Merged, ListChanges::ofTables(sync.db().changedTables())};
                },
                [&context, completion, report, refreshed, changed](const Result& result) {
                    if (changed)
                        changed(result.changes);
                    // A discarded reply says nothing of the data's freshness:
                    // a newer synchronisation wrote it.
                    if (refreshed && result.outcome != Outcome::Discarded)
                        refreshed(result.outcome == Outcome::Merged);
                    report(completion);
                    KeepDiscountLists::after(context, result.changes);
                });
        });
}
