#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The six commands of the server endpoint: the request record each sender builds, and
// the way each flow tells a failed reply from one it goes on with. The channel adds
// `command` and `key`; credentials are given as typed or stored and digested there.
namespace ServerCommands {

enum Command {
    SignIn = 1,           // InsertNewUser, nobody signed in yet
    UserDetails = 2,      // UpdateUserDetails
    PushRegistration = 3, // PushNotifications
    Update = 4,           // UpdateDB
    Catalogue = 5,        // NoUserData
    ChangeAccount = 6,    // InsertNewUser, a member already stored
};

// Command 1.
QVariantMap signInRecord(const QString& phoneNumber, const QString& pin);

// Command 2. dob as "yyyy-MM-dd"; an empty email or name travels as no value; gender 1 male, 0 female.
QVariantMap userDetailsRecord(const QString& dob, const QString& email, const QString& firstName,
                              const QString& lastName, int gender, const QString& phoneNumber,
                              const QString& pin);

// Command 3. os is "Android" or "iOS".
QVariantMap pushRegistrationRecord(const QString& registrationId, const QString& os,
                                   const QString& phoneNumber, const QString& pin);

// Command 4: one `<db_tbl_name>_last_update` field per row of db_tbl_update
// (rows holding `db_tbl_name` and `last_update`).
QVariantMap updateRecord(const QString& phoneNumber, const QString& pin,
                         const QList<QVariantMap>& tableStamps);

// Command 5 carries nothing of its own.
QVariantMap catalogueRecord();

// Command 6. massDiscountsLastUpdate is sent only when it is known (not null).
QVariantMap changeAccountRecord(const QString& phoneNumber, const QString& pin, const QString& oldPhoneNumber,
                                const QString& oldPin, const QVariant& massDiscountsLastUpdate = QVariant());

// How a sign-in (commands 1 and 6) ends on the server's side.
enum class SignInReply {
    NoSuchUser, // `error` equals 1
    TryAgain,   // the failure record
    Accepted,   // on to the sections
};
SignInReply signInReply(const QJsonObject& reply);

// Command 2: `error` equals 1, `serverError` is true, or `updateStatus` equals 0.
bool userDetailsFailed(const QJsonObject& reply);

// Command 3: `error` or `serverError` holds any true value.
bool pushRegistrationFailed(const QJsonObject& reply);

// Command 4: `error` holds any true value, or `serverError` is true.
bool updateFailed(const QJsonObject& reply);

// Command 5: `error` or `serverError` is present with any value but null, 0 and false included.
bool catalogueFailed(const QJsonObject& reply);

// The value tests the rules above are made of.
bool equalsOne(const QJsonValue& value);  // 1, "1" (as a number) or true
bool equalsZero(const QJsonValue& value); // 0, "0" (as a number) or false
bool isTruthy(const QJsonValue& value);   // not null, 0, false or empty text

} // namespace ServerCommands
