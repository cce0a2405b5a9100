// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplySections.h"

#include <QStringList>
#include <QTime>

namespace {

// Turns stored records into the JSON parts of a reply. list() and ids() walk the store's map for
// one kind and leave out rows marked deleted or belonging to another member. What list() keeps
// goes through record(), which copies the fields named here and nothing else. Two date fields go
// through createdAt() and endDate(), which may ask the clock, so the store can hold day offsets
// while the reply carries dates. Nothing is cached or written back, and the store must outlive
// this object, which holds only a reference to it.
QStringList fieldsOf(Kind kind) {
    switch (kind) {
    case Kind::DiscountTypes:
        return {QStringLiteral("id"), QStringLiteral("discount_type"), QStringLiteral("title")};
    case Kind::Merchants:
        return {QStringLiteral("merchant_id"), QStringLiteral("merchant_name")};
    case Kind::Stores:
        return {QStringLiteral("store_id"), QStringLiteral("store_name"), QStringLiteral("merchant_id")};
    case Kind::Products:
        return {QStringLiteral("merchant_item_id"), QStringLiteral("title"), QStringLiteral("author"),
                QStringLiteral("description"),      QStringLiteral("price"), QStringLiteral("merchant_id")};
    case Kind::MassDiscounts:
    case Kind::PersonalDiscounts:
        return {QStringLiteral("discount_id"),    QStringLiteral("merchant_item_id"),
                QStringLiteral("new_price"),      QStringLiteral("discount_type_id"),
                QStringLiteral("discount_value"), QStringLiteral("created_at"),
                QStringLiteral("end_date"),       QStringLiteral("infinite")};
    case Kind::History:
        return {QStringLiteral("sale_id"),        QStringLiteral("merchant_item_id"),
                QStringLiteral("old_price"),      QStringLiteral("new_price"),
                QStringLiteral("products_count"), QStringLiteral("created_at")};
    // pin and activated_on are listed here and taken out again by userDetailsForUpdate(), so a
    // field added here reaches both forms of the member's record.
    case Kind::Members:
        return {QStringLiteral("user_id"),   QStringLiteral("phone_number"), QStringLiteral("pin"),
                QStringLiteral("dob"),       QStringLiteral("email"),        QStringLiteral("first_name"),
                QStringLiteral("last_name"), QStringLiteral("chip_id"),      QStringLiteral("country_code"),
                QStringLiteral("gender"),    QStringLiteral("town"),         QStringLiteral("merchant_id"),
                QStringLiteral("store_id"),  QStringLiteral("activated_on"), QStringLiteral("last_update"),
                QStringLiteral("status")};
    case Kind::Devices:
        return {QStringLiteral("device_number")};
    }
    // The switch covers every enumerator, so only a value outside the enum gets here; record()
    // then gives an empty object.
    return {};
}

} // namespace

// Without an owner every record passes. A user_id that is missing or not a whole number reads as
// -1, so it never matches a real, positive member id.
bool ReplySections::belongs(const StoredRecord& record, std::optional<qint64> owner) const {
    return !owner || record.data.value(QStringLiteral("user_id")).toInteger(-1) == *owner;
}

QJsonArray ReplySections::list(Kind kind, qint64 since, std::optional<qint64> owner) const {
    QJsonArray result;
    for (const StoredRecord& stored : _store.records(kind)) {
        // The time test is inclusive: since 0 takes in the sample records, whose changedAt is 0,
        // and since 1 leaves them out.
        if (!stored.deleted && stored.changedAt >= since && belongs(stored, owner))
            result.append(record(kind, stored.data));
    }
    return result;
}

bool ReplySections::changedSince(Kind kind, qint64 since) const {
    for (const StoredRecord& stored : _store.records(kind)) {
        // No test of the deleted mark: remove() stamps a new changedAt, which is how a deletion
        // shows here although list() leaves the record out.
        if (stored.changedAt >= since)
            return true;
    }
    return false;
}

QString ReplySections::ids(Kind kind, std::optional<qint64> owner) const {
    QStringList result;
    const auto& records = _store.records(kind);
    // Iterators, because the id is the map's key and not part of StoredRecord; QMap keeps its keys
    // sorted, so the ids come out ascending.
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (!it->deleted && belongs(*it, owner))
            result.append(QString::number(it.key()));
    }
    // The client reads an empty list as "delete nothing", so the last row of a kind would
    // never leave it; no record has the id 0, so "0" keeps none.
    return result.isEmpty() ? QStringLiteral("0") : result.join(QLatin1Char(','));
}

// Every field of the kind is present in the result, as null when the data lacks it; stored fields
// that are not listed are dropped.
QJsonObject ReplySections::record(Kind kind, const QJsonObject& data) const {
    QJsonObject result;
    for (const QString& field : fieldsOf(kind)) {
        if (field == QLatin1String("created_at") && kind != Kind::Members)
            result.insert(field, createdAt(data));
        else if (field == QLatin1String("end_date"))
            result.insert(field, endDate(data));
        else
            result.insert(field, data.value(field).isUndefined() ? QJsonValue() : data.value(field));
    }
    return result;
}

QJsonObject ReplySections::userDetails(const QJsonObject& member) const {
    return record(Kind::Members, member);
}

QJsonObject ReplySections::userDetailsForUpdate(const QJsonObject& member) const {
    QJsonObject result = record(Kind::Members, member);
    // Removed after the copy, so the two keys are absent from the object rather than null.
    result.remove(QStringLiteral("pin"));
    result.remove(QStringLiteral("activated_on"));
    return result;
}

// Sample dates are offsets from the day of the reply, so the demo never goes stale, even
// for a server left running over many days.
QJsonValue ReplySections::createdAt(const QJsonObject& data) const {
    // A stored text wins over the offset and is passed on unchanged.
    const QJsonValue explicitValue = data.value(QStringLiteral("created_at"));
    if (explicitValue.isString())
        return explicitValue;
    const QJsonValue daysAgo = data.value(QStringLiteral("created_days_ago"));
    if (!daysAgo.isDouble())
        return QJsonValue();
    // A missing or unreadable time gives an invalid QTime, which becomes 10:00:00 below.
    const QTime time = QTime::fromString(data.value(QStringLiteral("created_time")).toString(), Qt::ISODate);
    // With today the 10th, created_days_ago 3 and created_time "14:30:00", the text ends in "07
    // 14:30:00". A fractional offset reads as 0, that is, today.
    const QString text = _today().addDays(-daysAgo.toInteger()).toString(Qt::ISODate) + QLatin1Char(' ') +
                         (time.isValid() ? time : QTime(10, 0)).toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// Works like createdAt(), but counts forward and gives a date with no time: end_in_days 0 is
// today, and null means that neither field is set.
QJsonValue ReplySections::endDate(const QJsonObject& data) const {
    const QJsonValue explicitValue = data.value(QStringLiteral("end_date"));
    if (explicitValue.isString())
        return explicitValue;
    const QJsonValue inDays = data.value(QStringLiteral("end_in_days"));
    if (!inDays.isDouble())
        return QJsonValue();
    return _today().addDays(inDays.toInteger()).toString(Qt::ISODate);
}
