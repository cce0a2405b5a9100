#include "InsertNewUser.h"

#include "GetDBTblLastUpdate.h"
#include "GetUserDetails.h"
#include "KivoraLog.h"
#include "ServerCommands.h"
#include "SyncChains.h"
#include "SyncTransaction.h"
#include "URLRequestJSONData.h"

#include <QJsonObject>

#include <memory>

namespace {

const QString phoneNumberKey = QStringLiteral("phone_number");

// One sign-in, kept alive by the request's completion until it has reported.
class SignInRun : public std::enable_shared_from_this<SignInRun> {
public:
    SignInRun(const AppContext& context, InsertNewUser::Texts texts, InsertNewUser::Completion completion,
              SyncChains::StepGate gate)
        : _context(context)
        , _texts(std::move(texts))
        , _completion(std::move(completion))
        , _gate(std::move(gate)) {}

    void start(QVariantMap record, bool firstSignIn) {
        if (firstSignIn) {
            send(std::move(record), ServerCommands::SignIn);
            return;
        }
        QVariantMap previous;
        GetUserDetails(_context, [&previous](const QVariantMap& credentials) { previous = credentials; });
        const QVariant oldPhone = previous.value(QStringLiteral("old_phone_number"));
        const QVariant oldPin = previous.value(QStringLiteral("old_pin"));
        if (!oldPhone.isValid() || !oldPin.isValid()) {
            fail(QStringLiteral("tryAgainError"));
            return;
        }
        _storedPhoneNumber = oldPhone;
        QVariant massStamp;
        GetDBTblLastUpdate(_context, [&massStamp](const QVariantMap& stamps) {
            massStamp = stamps.value(QStringLiteral("mass_discounts_last_update"));
        });
        record.insert(ServerCommands::changeAccountRecord(record.value(phoneNumberKey).toString(),
                                                          record.value(QStringLiteral("pin")).toString(),
                                                          oldPhone.toString(), oldPin.toString(), massStamp));
        send(std::move(record), ServerCommands::ChangeAccount);
    }

private:
    void send(QVariantMap record, int command) {
        auto self = shared_from_this();
        URLRequestJSONData::sendDated(_context, std::move(record), command,
                                      [self, command](const QJsonObject& reply, const QDateTime& serverTime) {
                                          self->onReply(reply, command, serverTime);
                                      });
    }

    void onReply(const QJsonObject& reply, int command, const QDateTime& serverTime) {
        switch (ServerCommands::signInReply(reply)) {
        case ServerCommands::SignInReply::NoSuchUser:
            return fail(QStringLiteral("noSuchUser"));
        case ServerCommands::SignInReply::TryAgain:
            return fail(QStringLiteral("tryAgainError"));
        case ServerCommands::SignInReply::Accepted:
            break;
        }
        // Everything of the sign-in is kept together or not at all.
        SyncTransaction sync(_context, serverTime);
        if (!SyncChains::signIn(sync, reply, command, _storedPhoneNumber, _gate) || !sync.commit())
            return fail(QStringLiteral("tryAgainError"));
        report(true, QString());
    }

    void fail(const QString& key) {
        qCWarning(lcSync, "sign-in failed: %s", qPrintable(key));
        report(false, _texts ? _texts(key) : QString());
    }

    void report(bool success, const QString& message) {
        if (auto completion = std::exchange(_completion, nullptr))
            completion(success, message);
    }

    const AppContext& _context;
    InsertNewUser::Texts _texts;
    InsertNewUser::Completion _completion;
    SyncChains::StepGate _gate;
    QVariant _storedPhoneNumber;
};

} // namespace

InsertNewUser::InsertNewUser(const AppContext& context, QVariantMap signInRecord,
                             bool isTheFirstTimeAppOpened, Texts texts, Completion completion,
                             SyncChains::StepGate gate) {
    std::make_shared<SignInRun>(context, std::move(texts), std::move(completion), std::move(gate))
        ->start(std::move(signInRecord), isTheFirstTimeAppOpened);
}
