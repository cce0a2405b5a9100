// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApiCommands.h"

#include "ProtocolKeys.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Answers one decoded form request with a JSON object. handle picks a branch by command number,
// and only the public catalogue is given out before phone and PIN have been matched to a stored
// member. The matched record travels on to the branch, where its id narrows purchases and personal
// discounts to that member. Replies with data are assembled from _sections, while device and
// profile changes go through _store, and a failed write shows in the reply's content. Whether a
// reply carries "error" differs by command, and the client depends on it.
constexpr qsizetype maxTextLength = 255;
constexpr qsizetype maxRegistrationLength = 4096;

qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

// Local time as text for the fields kept inside records. The store gets its change time
// separately, as seconds from nowSeconds, so the two must not be swapped.
QString nowText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A record without a numeric user_id yields 0.
qint64 memberId(const QJsonObject& member) {
    return member.value(QStringLiteral("user_id")).toInteger();
}

// An empty form field means no value.
std::optional<QJsonValue> optionalText(const FormFields& form, const QString& name) {
    const QString value = form.value(name).trimmed();
    // Three outcomes have to stay apart: JSON null for an empty field, the trimmed text for a
    // usable one, and nullopt for one that is too long. Callers test the optional for failure and
    // store whatever it holds, null included.
    if (value.isEmpty())
        return QJsonValue();
    if (value.size() > maxTextLength)
        return std::nullopt;
    return QJsonValue(value);
}

} // namespace

// The bare refusal has the same form for a missing command, an unknown one and credentials that
// match no member, so the reply does not tell which it was.
QJsonObject ApiCommands::refusal() {
    return QJsonObject{{QStringLiteral("error"), 1}};
}

QJsonObject ApiCommands::handle(const FormFields& form) {
    const std::optional<qint64> command = form.integer(QStringLiteral("command"));
    if (!command)
        return refusal();
    // Command 5 must be tested before the member lookup, because it is answered without
    // credentials.
    if (*command == 5)
        return publicPart();

    // Every other command, even an unknown number, needs a matching member first. The lookup
    // returns a copy of the record, so a branch can write to the store without changing what it
    // was given.
    const std::optional<QJsonObject> found =
        member(form, QStringLiteral("phone_number"), QStringLiteral("pin"));
    if (!found)
        return refusal();
    switch (*command) {
    case 1: {
        // fullDataSet builds on publicPart and so has no "error" of its own; a sign-in reply needs
        // the explicit 0.
        QJsonObject reply = fullDataSet(*found);
        reply.insert(QStringLiteral("error"), 0);
        return reply;
    }
    case 2:
        return storeDetails(*found, form);
    case 3:
        return registerDevice(*found, form);
    case 4:
        return update(*found, form);
    // Changing accounts takes two matches: the ordinary fields name the new account, already found
    // above, and the old_ fields name the one being left. If either fails, nothing is written.
    case 6: {
        const std::optional<QJsonObject> old =
            member(form, QStringLiteral("old_phone_number"), QStringLiteral("old_pin"));
        return old ? changeAccount(*old, *found) : refusal();
    }
    default:
        return refusal();
    }
}

// Finds a member by comparing digests. The request carries digests rather than the plain values,
// so the stored phone and PIN of each live record are digested with the configured salt until both
// agree. The field names are parameters because command 6 looks up a second account in the same
// form.
std::optional<QJsonObject> ApiCommands::member(const FormFields& form, const QString& phoneField,
                                               const QString& pinField) const {
    // The client sends lowercase hexadecimal; nothing but that very text matches.
    const QString phone = form.value(phoneField);
    const QString pin = form.value(pinField);
    if (phone.isEmpty() || pin.isEmpty())
        return std::nullopt;
    for (const StoredRecord& stored : _store.records(Kind::Members)) {
        if (stored.deleted)
            continue;
        // Going through a variant lets a phone number or PIN be stored as a JSON number as well as
        // a string; toString on the JSON value alone would turn a number into an empty text.
        const QString storedPhone = stored.data.value(QStringLiteral("phone_number")).toVariant().toString();
        const QString storedPin = stored.data.value(QStringLiteral("pin")).toVariant().toString();
        if (credentialDigest(storedPhone, _settings.credentialSalt) == phone &&
            credentialDigest(storedPin, _settings.credentialSalt) == pin)
            return stored.data;
    }
    return std::nullopt;
}

QJsonObject ApiCommands::publicPart() const {
    // No "error" at all: the catalogue download takes any error field, 0 included, as a refusal.
    return QJsonObject{
        {QStringLiteral("discount_types"), _sections.list(Kind::DiscountTypes)},
        {QStringLiteral("merchants"), _sections.list(Kind::Merchants)},
        {QStringLiteral("all_merchants_ids"), _sections.ids(Kind::Merchants)},
        {QStringLiteral("stores"), _sections.list(Kind::Stores)},
        {QStringLiteral("all_stores_ids"), _sections.ids(Kind::Stores)},
        {QStringLiteral("products"), _sections.list(Kind::Products)},
        {QStringLiteral("all_products_ids"), _sections.ids(Kind::Products)},
        {QStringLiteral("mass_discounts"), _sections.list(Kind::MassDiscounts)},
        {QStringLiteral("all_mass_discount_ids"), _sections.ids(Kind::MassDiscounts)},
    };
}

// Adds the member's own sections to the public part. The 0 passed to list asks for everything,
// with no lower limit on the change time, and the owner restricts the rows and id lists to this
// member.
QJsonObject ApiCommands::fullDataSet(const QJsonObject& member) const {
    const qint64 owner = memberId(member);
    QJsonObject reply = publicPart();
    reply.insert(QStringLiteral("user_details"), _sections.userDetails(member));
    reply.insert(QStringLiteral("history"), _sections.list(Kind::History, 0, owner));
    reply.insert(QStringLiteral("all_sales_ids"), _sections.ids(Kind::History, owner));
    reply.insert(QStringLiteral("personal_discounts"), _sections.list(Kind::PersonalDiscounts, 0, owner));
    reply.insert(QStringLiteral("all_personal_discount_ids"), _sections.ids(Kind::PersonalDiscounts, owner));
    return reply;
}

// Builds the incremental reply. Changed rows are limited by the client's stamps, but the id lists
// are sent complete each time, since a deleted record can only be noticed by its id being absent.
QJsonObject ApiCommands::update(const QJsonObject& member, const FormFields& form) const {
    // A table the client has no stamp for gets everything (0). The catalogue has no stamp
    // of its own; the oldest one the client sent covers it, and a product sent twice is
    // simply skipped by the client.
    const auto since = [&form](const char* table) {
        return form.integer(QLatin1String(table) + QStringLiteral("_last_update"));
    };
    // The order matters: the stamps are read by position below, 0 for mass discounts, 1 for
    // personal discounts, 2 for merchants, 3 for stores and 4 for history.
    const std::optional<qint64> stamps[] = {since("mass_discounts"), since("personal_discounts"),
                                            since("merchants"), since("stores"), since("history")};
    std::optional<qint64> oldest;
    // Missing stamps are left out of the minimum. With 500 for mass discounts, 300 for history and
    // no others, the catalogue is sent from 300 on, while merchants and stores, having no stamp of
    // their own, are sent from 0. With no stamps at all the catalogue also starts at 0.
    for (const auto& stamp : stamps) {
        if (stamp && (!oldest || *stamp < *oldest))
            oldest = stamp;
    }
    const qint64 catalogueSince = oldest.value_or(0);
    const qint64 owner = memberId(member);

    QJsonObject reply{
        {QStringLiteral("error"), 0},
        {QStringLiteral("user_details"), _sections.userDetailsForUpdate(member)},
        {QStringLiteral("discount_types"), _sections.list(Kind::DiscountTypes, catalogueSince)},
        {QStringLiteral("all_merchants_ids"), _sections.ids(Kind::Merchants)},
        {QStringLiteral("all_stores_ids"), _sections.ids(Kind::Stores)},
        {QStringLiteral("products"), _sections.list(Kind::Products, catalogueSince)},
        {QStringLiteral("all_products_ids"), _sections.ids(Kind::Products)},
        {QStringLiteral("history"), _sections.list(Kind::History, stamps[4].value_or(0), owner)},
        {QStringLiteral("all_sales_ids"), _sections.ids(Kind::History, owner)},
        {QStringLiteral("mass_discounts"), _sections.list(Kind::MassDiscounts, stamps[0].value_or(0))},
        {QStringLiteral("all_mass_discount_ids"), _sections.ids(Kind::MassDiscounts)},
        {QStringLiteral("personal_discounts"),
         _sections.list(Kind::PersonalDiscounts, stamps[1].value_or(0), owner)},
        {QStringLiteral("all_personal_discount_ids"), _sections.ids(Kind::PersonalDiscounts, owner)},
    };
    const qint64 merchantsSince = stamps[2].value_or(0);
    // Without a change the "merchants" key is left out altogether rather than sent as an empty
    // array.
    if (_sections.changedSince(Kind::Merchants, merchantsSince))
        reply.insert(QStringLiteral("merchants"), _sections.list(Kind::Merchants, merchantsSince));
    const qint64 storesSince = stamps[3].value_or(0);
    if (_sections.changedSince(Kind::Stores, storesSince)) {
        QJsonArray stores = _sections.list(Kind::Stores, storesSince);
        // The client deletes stores only along with a non-empty section; after a deletion
        // alone, one unchanged store carries the id list through.
        if (stores.isEmpty()) {
            const QJsonArray all = _sections.list(Kind::Stores);
            if (!all.isEmpty())
                stores.append(all.first());
        }
        reply.insert(QStringLiteral("stores"), stores);
    }
    return reply;
}

// Takes the member by value, so fields are replaced in a copy and the stored record changes only
// through put. All fields are checked before the first insert; one bad field therefore rejects the
// whole form.
QJsonObject ApiCommands::storeDetails(QJsonObject member, const FormFields& form) {
    // A rejected form is still an answered command: "error" stays 0 and updateStatus 0 carries the
    // failure.
    const auto failed = QJsonObject{{QStringLiteral("error"), 0}, {QStringLiteral("updateStatus"), 0}};

    // The value starts as null and stays so for an empty field, which means that an empty birth
    // date clears the stored one. The same holds for gender.
    QJsonValue dob;
    const QString dobText = form.value(QStringLiteral("dob")).trimmed();
    if (!dobText.isEmpty()) {
        const QDate date = QDate::fromString(dobText, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return failed;
        dob = date.toString(Qt::ISODate);
    }
    QJsonValue gender;
    const QString genderText = form.value(QStringLiteral("gender")).trimmed();
    // Gender arrives as text but is stored as the number 0 or 1; other non-empty text is refused.
    if (genderText == QLatin1String("0") || genderText == QLatin1String("1"))
        gender = genderText.toInt();
    else if (!genderText.isEmpty())
        return failed;
    const auto email = optionalText(form, QStringLiteral("email"));
    const auto firstName = optionalText(form, QStringLiteral("first_name"));
    const auto lastName = optionalText(form, QStringLiteral("last_name"));
    // This tests only for nullopt, the text that was too long. An optional holding null passes and
    // clears the field.
    if (!email || !firstName || !lastName)
        return failed;

    member.insert(QStringLiteral("dob"), dob);
    member.insert(QStringLiteral("gender"), gender);
    member.insert(QStringLiteral("email"), *email);
    member.insert(QStringLiteral("first_name"), *firstName);
    member.insert(QStringLiteral("last_name"), *lastName);
    member.insert(QStringLiteral("last_update"), nowText());
    if (!_store.put(Kind::Members, member, nowSeconds()))
        return failed;
    return QJsonObject{{QStringLiteral("error"), 0}, {QStringLiteral("updateStatus"), 1}};
}

// Stores a registration for the member and returns its device number. A registration already known
// keeps its number, and its record is rewritten with the current member, so one installation does
// not pile up records when it registers again.
QJsonObject ApiCommands::registerDevice(const QJsonObject& member, const FormFields& form) {
    // No "error" on success: the registration retries on any error field it sees.
    const QString registration = form.value(QStringLiteral("registration_id")).trimmed();
    const QString os = form.value(QStringLiteral("OS")).trimmed().left(32);
    // Success and failure share this shape, a one-element array; on failure the number is null.
    const auto status = [](int updateStatus, const QJsonValue& number) {
        return QJsonObject{{QStringLiteral("device_number"),
                            QJsonArray{QJsonObject{{QStringLiteral("updateStatus"), updateStatus},
                                                   {QStringLiteral("deviceNumber"), number}}}}};
    };
    if (registration.isEmpty() || registration.size() > maxRegistrationLength)
        return status(0, QJsonValue());

    // The new number is only a proposal: a live record with the same registration replaces it with
    // its own key. Deleted records are passed over, so their numbers are not taken up again here.
    qint64 number = _store.nextId(Kind::Devices);
    const auto& devices = _store.records(Kind::Devices);
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it) {
        if (!it->deleted && it->data.value(QStringLiteral("registration_id")).toString() == registration)
            number = it.key();
    }
    const QJsonObject device{{QStringLiteral("device_number"), number},
                             {QStringLiteral("user_id"), memberId(member)},
                             {QStringLiteral("registration_id"), registration},
                             {QStringLiteral("OS"), os},
                             {QStringLiteral("registered_at"), nowText()}};
    if (!_store.put(Kind::Devices, device, nowSeconds()))
        return status(0, QJsonValue());
    return status(1, number);
}

// Moves an installation between accounts and answers like a sign-in. The new record is written
// before the old one is removed, so a failed write leaves the old registration in place.
QJsonObject ApiCommands::changeAccount(const QJsonObject& oldMember, const QJsonObject& newMember) {
    // The installation leaves the old account: its registration moves to the new member
    // under a new number.
    QJsonObject device{{QStringLiteral("user_id"), memberId(newMember)},
                       {QStringLiteral("registration_id"), QJsonValue()},
                       {QStringLiteral("OS"), QJsonValue()}};
    const auto& devices = _store.records(Kind::Devices);
    std::optional<qint64> previous;
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it) {
        // The default of -1 keeps a device without a user_id from matching a member whose id reads
        // as 0.
        if (!it->deleted && it->data.value(QStringLiteral("user_id")).toInteger(-1) == memberId(oldMember))
            previous = it.key();
    }
    if (previous) {
        // The data is copied out here, before put and remove change the store.
        const QJsonObject old = _store.find(Kind::Devices, *previous)->data;
        device.insert(QStringLiteral("registration_id"), old.value(QStringLiteral("registration_id")));
        device.insert(QStringLiteral("OS"), old.value(QStringLiteral("OS")));
    }
    const qint64 number = _store.nextId(Kind::Devices);
    device.insert(QStringLiteral("device_number"), number);
    device.insert(QStringLiteral("registered_at"), nowText());
    // The data set belongs to the new member; of the old one, only the device fields are carried
    // over.
    QJsonObject reply = fullDataSet(newMember);
    reply.insert(QStringLiteral("error"), 0);
    // Should the number not be stored, the sign-in still goes through, without a number.
    if (_store.put(Kind::Devices, device, nowSeconds())) {
        if (previous)
            _store.remove(Kind::Devices, *previous, nowSeconds());
        // The inner key here is device_number, while registerDevice answers with deviceNumber.
        reply.insert(QStringLiteral("device_number"),
                     QJsonArray{QJsonObject{{QStringLiteral("device_number"), number}}});
    }
    return reply;
}
