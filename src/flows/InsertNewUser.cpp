// SPDX-License-Identifier: GPL-3.0-or-later
#include "InsertNewUser.h"

#include "GetDBTblLastUpdate.h"
#include "GetUserDetails.h"
#include "KeepDiscountLists.h"
#include "KivoraLog.h"
#include "ServerApi.h"
#include "ServerCommands.h"
#include "SyncChains.h"
#include "SyncOrder.h"
#include "SyncTransaction.h"
#include "SyncWorker.h"

#include <QJsonObject>

#include <memory>

namespace {

// A storage that cannot take the member's data says so: trying again would not help.
QString failureKey(LocalDBRequests::StorageFault fault) {
    switch (fault) {
    case LocalDBRequests::StorageFault::NoSpace:
        return QStringLiteral("notEnoughSpaceError");
    case LocalDBRequests::StorageFault::NotWritable:
        return QStringLiteral("storageNotWritableError");
    case LocalDBRequests::StorageFault::None:
        break;
    }
    // Reached when no storage fault was recorded, so the failure had another cause and the user is
    // asked to try again.
    return QStringLiteral("tryAgainError");
}

// One sign-in, kept alive by the request's completion until it has reported.
class SignInRun : public std::enable_shared_from_this<SignInRun> {
public:
    SignInRun(const AppContext& context, InsertNewUser::Texts texts, InsertNewUser::Completion completion,
              SyncChains::StepGate gate, std::function<void(const ListChanges&)> changed)
        : _context(context)
        , _texts(std::move(texts))
        , _completion(std::move(completion))
        , _gate(std::move(gate))
        , _changed(std::move(changed)) {}

    // A first sign-in sends the new credentials alone; a change of account also needs the stored
    // ones and the mass discounts' stamp, read locally first. The object must already be owned by
    // a shared_ptr, or shared_from_this throws.
    void start(const Credentials& member, bool firstSignIn) {
        auto self = shared_from_this();
        // The ticket is drawn as the request goes out.
        const auto replied = [self](int command) {
            return [self, command, ticket = SyncOrder::sent()](DeferredReply<SignInReply> reply) {
                self->onReply(std::move(reply), command, ticket);
            };
        };
        if (firstSignIn) {
            ServerApi::of(_context).signIn(_context, {member}, replied(ServerCommands::SignIn));
            return;
        }
        QVariantMap previous;
        // The callback writes into a local that the next lines read, so this relies on
        // GetUserDetails calling back before it returns. The stamp lookup below has the same need.
        GetUserDetails(_context, [&previous](const QVariantMap& credentials) { previous = credentials; });
        const QVariant oldPhone = previous.value(QStringLiteral("old_phone_number"));
        const QVariant oldPin = previous.value(QStringLiteral("old_pin"));
        // A missing key yields an invalid QVariant, so an empty map also ends here, before
        // anything is sent.
        if (!oldPhone.isValid() || !oldPin.isValid()) {
            fail(QStringLiteral("tryAgainError"));
            return;
        }
        // Set only on a change of account; after a first sign-in the merge receives an invalid
        // QVariant instead.
        _storedPhoneNumber = oldPhone;
        QVariant massStamp;
        GetDBTblLastUpdate(_context, [&massStamp](const QVariantMap& stamps) {
            massStamp = stamps.value(QStringLiteral("mass_discounts_last_update"));
        });
        ServerApi::of(_context).changeAccount(_context,
                                              {member, {oldPhone.toString(), oldPin.toString()}, massStamp},
                                              replied(ServerCommands::ChangeAccount));
    }

private:
    // The reply is parsed and merged on the worker; only the message key comes back.
    void onReply(DeferredReply<SignInReply> reply, int command, SyncOrder::Ticket ticket) {
        auto self = shared_from_this();
        // The first lambda captures its own values and not self, so the worker touches no member
        // of the run. The second one holds self, which keeps the run alive until the result has
        // been reported.
        SyncWorker::run<Merged>(
            _context.syncWorker,
            [context = SyncWorker::contextFor(_context), reply = std::move(reply), command, ticket,
             storedPhoneNumber = _storedPhoneNumber,
             gate = SyncWorker::stoppable(_context.syncWorker, _gate)]() mutable -> Merged {
                return merge(context, reply.take(), command, ticket, storedPhoneNumber, gate);
            },
            [self](const Merged& merged) {
                if (!merged.failure.isEmpty()) {
                    self->fail(merged.failure);
                    return;
                }
                // Called before the completion, so the listener knows which lists changed by the
                // time success is reported.
                if (self->_changed)
                    self->_changed(merged.changes);
                self->report(true, QString());
                KeepDiscountLists::after(self->_context, merged.changes);
            });
    }

    // Carries a message key instead of the text, because _texts is called only later, in fail.
    struct Merged {
        QString failure; // the key of the failure's message; empty when all was merged and kept
        ListChanges changes;
    };

    // Static, so that code running on the worker cannot reach the run's members by accident.
    static Merged merge(const AppContext& context, SignInReply reply, int command, SyncOrder::Ticket ticket,
                        const QVariant& storedPhoneNumber, const SyncChains::StepGate& gate) {
        // A refused sign-in returns from this switch before the transaction below exists, so the
        // stored data is left as it was.
        switch (reply.outcome) {
        case SignInReply::Outcome::NoSuchUser:
            return {QStringLiteral("noSuchUser"), {}};
        case SignInReply::Outcome::TryAgain:
            return {QStringLiteral("tryAgainError"), {}};
        case SignInReply::Outcome::Accepted:
            break;
        }
        // Everything of the sign-in is kept together or not at all.
        SyncTransaction sync(context, reply.serverTime);
        // The commit is tried only when the whole chain succeeded. The order around this line
        // matters: serverTime is read before reply is moved away, and the storage fault is fetched
        // while sync, which gives access to it, still exists.
        if (!SyncChains::signIn(sync, std::move(reply), command, storedPhoneNumber, gate) || !sync.commit())
            return {failureKey(sync.db().requests().storageFault()), {}};
        // Recorded only after a successful commit, so a failed merge never marks its ticket as
        // kept.
        SyncOrder::kept(context.paths.storageDir, ticket);
        return {QString(), ListChanges::ofTables(sync.db().changedTables())};
    }

    // The log gets the key, the caller the text made from it, or an empty message when no _texts
    // was given.
    void fail(const QString& key) {
        qCWarning(lcSync, "sign-in failed: %s", qPrintable(key));
        report(false, _texts ? _texts(key) : QString());
    }

    void report(bool success, const QString& message) {
        // The member is emptied before the call, so a second report, even one made from inside the
        // completion, finds null and does nothing.
        if (auto completion = std::exchange(_completion, nullptr))
            completion(success, message);
    }

    // Held by reference: the context must outlive the run, including the wait for the server's
    // reply.
    const AppContext& _context;
    InsertNewUser::Texts _texts;
    InsertNewUser::Completion _completion;
    SyncChains::StepGate _gate;
    std::function<void(const ListChanges&)> _changed;
    QVariant _storedPhoneNumber;
};

} // namespace

InsertNewUser::InsertNewUser(const AppContext& context, const Credentials& member,
                             bool isTheFirstTimeAppOpened, Texts texts, Completion completion,
                             SyncChains::StepGate gate, std::function<void(const ListChanges&)> changed) {
    // This temporary pointer goes at the end of the statement. From then on the run lives only
    // through the copies of self held by pending callbacks; if start failed early there are none,
    // and it is destroyed here.
    std::make_shared<SignInRun>(context, std::move(texts), std::move(completion), std::move(gate),
                                std::move(changed))
        ->start(member, isTheFirstTimeAppOpened);
}
