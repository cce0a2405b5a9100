#include "InsertNewUser.h"

#include "DeleteMemberData.h"
#include "GetDBTblLastUpdate.h"
#include "GetUserDetails.h"
#include "LocalDBQueries.h"
#include "LooseValue.h"
#include "ManageDiscountTypesDB.h"
#include "ManageDiscountsDB.h"
#include "ManageHistoryDB.h"
#include "ManageMerchantsDB.h"
#include "ManageProductsDB.h"
#include "ManageStoresDB.h"
#include "ManageUserDetailsDB.h"
#include "ServerCommands.h"
#include "ServerSection.h"
#include "SyncStep.h"
#include "URLRequestJSONData.h"
#include "UpdateDeviceNumber.h"

#include <QJsonObject>

#include <memory>

namespace {

const QString phoneNumberKey = QStringLiteral("phone_number");

// One sign-in, kept alive by the request's completion until it has reported.
class SignInRun : public std::enable_shared_from_this<SignInRun> {
public:
    SignInRun(const AppContext& context, InsertNewUser::Texts texts, InsertNewUser::Completion completion)
        : _context(context)
        , _texts(std::move(texts))
        , _completion(std::move(completion)) {}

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
        URLRequestJSONData::send(
            _context, std::move(record), command,
            [self, command](const QJsonObject& reply) { self->onReply(reply, command); });
    }

    void onReply(const QJsonObject& reply, int command) {
        switch (ServerCommands::signInReply(reply)) {
        case ServerCommands::SignInReply::NoSuchUser:
            return fail(QStringLiteral("noSuchUser"));
        case ServerCommands::SignInReply::TryAgain:
            return fail(QStringLiteral("tryAgainError"));
        case ServerCommands::SignInReply::Accepted:
            break;
        }
        if (command == ServerCommands::ChangeAccount &&
            (!syncStep<UpdateDeviceNumber>(_context, reply.value(QStringLiteral("device_number"))) ||
             !forgetPreviousMember(reply)))
            return fail(QStringLiteral("tryAgainError"));
        if (!mergeSections(reply))
            return fail(QStringLiteral("tryAgainError"));
        report(true, QString());
    }

    // Another member's sign-in must not inherit the previous member's personal discounts
    // and purchases, which the new member's empty sections would leave in place. A reply
    // that names no phone number gives nothing to tell the members apart by.
    bool forgetPreviousMember(const QJsonObject& reply) {
        const auto members = ServerSection::objects(reply.value(QStringLiteral("user_details")), {});
        const QJsonValue newPhone =
            members && !members->isEmpty() ? members->constFirst().value(phoneNumberKey) : QJsonValue();
        if (newPhone.isUndefined() || newPhone.isNull() ||
            LooseValue::equal(newPhone.toVariant(), _storedPhoneNumber))
            return true;
        return syncStep<DeleteMemberData>(_context);
    }

    bool mergeSections(const QJsonObject& reply) const {
        const auto section = [&reply](const char* key) { return reply.value(QLatin1String(key)); };
        return syncStep<ManageUserDetailsDB>(_context, section("user_details")) &&
               syncStep<ManageDiscountTypesDB>(_context, section("discount_types")) &&
               syncStep<ManageMerchantsDB>(_context, section("merchants"), section("all_merchants_ids")) &&
               syncStep<ManageStoresDB>(_context, section("stores"), section("all_stores_ids")) &&
               syncStep<ManageProductsDB>(_context, section("products"), section("all_products_ids")) &&
               syncStep<ManageHistoryDB>(_context, section("history"), section("all_sales_ids")) &&
               syncStep<ManageDiscountsDB>(_context, section("mass_discounts"),
                                           section("all_mass_discount_ids"), DiscountTable::Mass) &&
               syncStep<ManageDiscountsDB>(_context, section("personal_discounts"),
                                           section("all_personal_discount_ids"), DiscountTable::Personal);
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
    QVariant _storedPhoneNumber;
};

} // namespace

InsertNewUser::InsertNewUser(const AppContext& context, QVariantMap signInRecord,
                             bool isTheFirstTimeAppOpened, Texts texts, Completion completion) {
    std::make_shared<SignInRun>(context, std::move(texts), std::move(completion))
        ->start(std::move(signInRecord), isTheFirstTimeAppOpened);
}
