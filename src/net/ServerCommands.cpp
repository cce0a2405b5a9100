/*
 * Builds the field maps of the requests and decides from a reply's fields whether a command
 * failed. The functions keep no state between calls. The checks differ by command: some compare
 * with a number, some test for truthiness and one for mere presence, so the same reply can fail
 * one command and pass another. A record whose serverError is true fails under each of these
 * rules.
 */
#include "ServerCommands.h"

#include <optional>

namespace ServerCommands {

namespace {

const QString phoneNumberField = QStringLiteral("phone_number");
const QString pinField = QStringLiteral("pin");
const QString errorKey = QStringLiteral("error");
const QString serverErrorKey = QStringLiteral("serverError");

// The field stays in the record without a value, and RequestForm::fieldText() turns that into
// empty text, so it is still sent.
QVariant textOrNothing(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A value that a number compares equal to, the way the server's replies are read:
// numbers, their texts and Booleans.
std::optional<double> asNumber(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isString()) {
        // " 1.0 " reads as 1, while "" and "abc" are no numbers, and neither are null, a missing
        // field, arrays or objects.
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

} // namespace

QVariantMap signInRecord(const QString& phoneNumber, const QString& pin) {
    return {{phoneNumberField, phoneNumber}, {pinField, pin}};
}

QVariantMap userDetailsRecord(const QString& dob, const QString& email, const QString& firstName,
                              const QString& lastName, int gender, const QString& phoneNumber,
                              const QString& pin) {
    return {{QStringLiteral("dob"), dob},
            {QStringLiteral("email"), textOrNothing(email)},
            {QStringLiteral("first_name"), textOrNothing(firstName)},
            {QStringLiteral("last_name"), textOrNothing(lastName)},
            {QStringLiteral("gender"), gender},
            {phoneNumberField, phoneNumber},
            {pinField, pin}};
}

QVariantMap pushRegistrationRecord(const QString& registrationId, const QString& os,
                                   const QString& phoneNumber, const QString& pin) {
    return {{QStringLiteral("registration_id"), registrationId},
            {QStringLiteral("OS"), os},
            {phoneNumberField, phoneNumber},
            {pinField, pin}};
}

QVariantMap updateRecord(const QString& phoneNumber, const QString& pin,
                         const QList<QVariantMap>& tableStamps) {
    QVariantMap record = signInRecord(phoneNumber, pin);
    for (const QVariantMap& stamp : tableStamps) {
        // A stamp for table "mass_discounts" sets the field "mass_discounts_last_update". A stamp
        // without a table name is passed over, and a later stamp for the same table replaces the
        // earlier one.
        const QString table = stamp.value(QStringLiteral("db_tbl_name")).toString();
        if (!table.isEmpty())
            record.insert(table + QStringLiteral("_last_update"), stamp.value(QStringLiteral("last_update")));
    }
    return record;
}

QVariantMap catalogueRecord() {
    // With no fields of its own, this record encodes to a body that holds just the request key.
    return {};
}

QVariantMap changeAccountRecord(const QString& phoneNumber, const QString& pin, const QString& oldPhoneNumber,
                                const QString& oldPin, const QVariant& massDiscountsLastUpdate) {
    QVariantMap record = signInRecord(phoneNumber, pin);
    record.insert(QStringLiteral("old_phone_number"), oldPhoneNumber);
    record.insert(QStringLiteral("old_pin"), oldPin);
    // Left out altogether when there is no value, unlike the optional texts of
    // userDetailsRecord(), which are sent empty.
    if (massDiscountsLastUpdate.isValid() && !massDiscountsLastUpdate.isNull())
        record.insert(QStringLiteral("mass_discounts_last_update"), massDiscountsLastUpdate);
    return record;
}

bool equalsOne(const QJsonValue& value) {
    // An empty optional equals no number, so a missing or null field is neither one nor zero.
    return asNumber(value) == 1.0;
}

bool equalsZero(const QJsonValue& value) {
    return asNumber(value) == 0.0;
}

bool isTruthy(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0.0;
    // The text "0" is truthy here, although asNumber() reads it as zero.
    case QJsonValue::String:
        return !value.toString().isEmpty();
    // Truthy even when empty.
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return false;
}

SignInReply signInReply(const QJsonObject& reply) {
    // Tested before serverError, so a reply that carries both counts as NoSuchUser. Only a value
    // equal to 1 matters: an error of 2 or "abc" still leads to Accepted.
    if (equalsOne(reply.value(errorKey)))
        return SignInReply::NoSuchUser;
    if (equalsOne(reply.value(serverErrorKey)))
        return SignInReply::TryAgain;
    return SignInReply::Accepted;
}

bool userDetailsFailed(const QJsonObject& reply) {
    // An updateStatus of 0, "0" or false is a failure; a reply without the field passes this test.
    return equalsOne(reply.value(errorKey)) || equalsOne(reply.value(serverErrorKey)) ||
           equalsZero(reply.value(QLatin1String("updateStatus")));
}

bool pushRegistrationFailed(const QJsonObject& reply) {
    // A serverError of "yes" fails here but not in updateFailed(), which wants a value equal to 1
    // for that field.
    return isTruthy(reply.value(errorKey)) || isTruthy(reply.value(serverErrorKey));
}

bool updateFailed(const QJsonObject& reply) {
    return isTruthy(reply.value(errorKey)) || equalsOne(reply.value(serverErrorKey));
}

bool catalogueFailed(const QJsonObject& reply) {
    // Presence alone counts, so an error of 0, false or "" is a failure too, and only null is let
    // through. The contains() test is needed because value() gives Undefined for a missing key,
    // and isNull() is false for that.
    const auto present = [&reply](const QString& key) {
        return reply.contains(key) && !reply.value(key).isNull();
    };
    return present(errorKey) || present(serverErrorKey);
}

} // namespace ServerCommands
