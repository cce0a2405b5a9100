// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerCommands.h"

#include <QJsonArray>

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

QVariantMap record(const SignInRequest& request) {
    return {{phoneNumberField, request.member.phoneNumber}, {pinField, request.member.pin}};
}

QVariantMap record(const UserDetailsRequest& request) {
    return {{QStringLiteral("dob"), request.dob},
            {QStringLiteral("email"), textOrNothing(request.email)},
            {QStringLiteral("first_name"), textOrNothing(request.firstName)},
            {QStringLiteral("last_name"), textOrNothing(request.lastName)},
            {QStringLiteral("gender"), request.gender},
            {phoneNumberField, request.member.phoneNumber},
            {pinField, request.member.pin}};
}

QVariantMap record(const PushRegistrationRequest& request) {
    QVariantMap fields{{QStringLiteral("registration_id"), request.registrationId},
                       {phoneNumberField, request.member.phoneNumber},
                       {pinField, request.member.pin}};
    if (!request.os.isEmpty())
        fields.insert(QStringLiteral("OS"), request.os);
    return fields;
}

QVariantMap record(const UpdateRequest& request) {
    QVariantMap fields = record(SignInRequest{request.member});
    for (const TableStamp& stamp : request.stamps) {
        if (!stamp.table.isEmpty())
            fields.insert(stamp.table + QStringLiteral("_last_update"), stamp.lastUpdate);
    }
    return fields;
}

QVariantMap catalogueRecord() {
    // With no fields of its own, this record encodes to a body that holds just the request key.
    return {};
}

QVariantMap record(const ChangeAccountRequest& request) {
    QVariantMap fields = record(SignInRequest{request.member});
    fields.insert(QStringLiteral("old_phone_number"), request.previous.phoneNumber);
    fields.insert(QStringLiteral("old_pin"), request.previous.pin);
    const QVariant& massStamp = request.massDiscountsLastUpdate;
    if (massStamp.isValid() && !massStamp.isNull())
        fields.insert(QStringLiteral("mass_discounts_last_update"), massStamp);
    return fields;
}

DataSet takeDataSet(QJsonObject& reply) {
    const auto take = [&reply](const char* key) { return reply.take(QLatin1String(key)); };
    DataSet data;
    data.userDetails = take("user_details");
    data.discountTypes = take("discount_types");
    data.merchants = take("merchants");
    data.allMerchantsIds = take("all_merchants_ids");
    data.stores = take("stores");
    data.allStoresIds = take("all_stores_ids");
    data.products = take("products");
    data.allProductsIds = take("all_products_ids");
    data.history = take("history");
    data.allSalesIds = take("all_sales_ids");
    data.massDiscounts = take("mass_discounts");
    data.allMassDiscountIds = take("all_mass_discount_ids");
    data.personalDiscounts = take("personal_discounts");
    data.allPersonalDiscountIds = take("all_personal_discount_ids");
    return data;
}

SignInReply readSignIn(QJsonObject reply, const QDateTime& serverTime) {
    SignInReply read;
    read.outcome = signInOutcome(reply);
    if (read.outcome != SignInReply::Outcome::Accepted)
        return read;
    read.deviceNumber = reply.take(QLatin1String("device_number"));
    read.data = takeDataSet(reply);
    read.serverTime = serverTime;
    return read;
}

UserDetailsReply readUserDetails(const QJsonObject& reply) {
    return {!userDetailsFailed(reply)};
}

PushRegistrationReply readPushRegistration(const QJsonObject& reply) {
    PushRegistrationReply read;
    read.failed = pushRegistrationFailed(reply);
    if (read.failed)
        return read;
    const QJsonValue devices = reply.value(QLatin1String("device_number"));
    const QJsonObject first = devices.isArray() ? devices.toArray().at(0).toObject() : devices.toObject();
    read.confirmed = equalsOne(first.value(QLatin1String("updateStatus")));
    read.deviceNumber = first.value(QLatin1String("deviceNumber")).toVariant();
    return read;
}

UpdateReply readUpdate(QJsonObject reply, const QDateTime& serverTime) {
    UpdateReply read;
    read.failed = updateFailed(reply);
    if (read.failed)
        return read;
    read.data = takeDataSet(reply);
    read.serverTime = serverTime;
    return read;
}

CatalogueReply readCatalogue(QJsonObject reply, const QDateTime& serverTime) {
    CatalogueReply read;
    read.failed = catalogueFailed(reply);
    if (read.failed)
        return read;
    read.data = takeDataSet(reply);
    read.serverTime = serverTime;
    return read;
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

SignInReply::Outcome signInOutcome(const QJsonObject& reply) {
    if (equalsOne(reply.value(errorKey)))
        return SignInReply::Outcome::NoSuchUser;
    if (equalsOne(reply.value(serverErrorKey)))
        return SignInReply::Outcome::TryAgain;
    return SignInReply::Outcome::Accepted;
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
