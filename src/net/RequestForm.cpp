// SPDX-License-Identifier: GPL-3.0-or-later
#include "RequestForm.h"

#include "ProtocolKeys.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QUrl>

#include <cmath>

namespace RequestForm {

// Writes a request record as a URL-encoded form body. encode() walks the record in key order,
// turns each value into text with fieldText(), swaps the text of credential fields for a salted
// digest and appends the request key last. The digest is taken over that text, so a change in how
// fieldText() writes a value changes the digest too. Names are compared exactly, and a new
// credential field must be added here or it travels as typed.
bool isCredentialField(const QString& name) {
    return name == QLatin1String("pin") || name == QLatin1String("phone_number") ||
           name == QLatin1String("old_pin") || name == QLatin1String("old_phone_number");
}

QString fieldText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Infinity and NaN have no decimal form and travel as empty text, like a missing value.
        if (!std::isfinite(number))
            return {};
        // Whole numbers without a fraction, the rest in the shortest exact decimal; never an exponent.
        if (number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return QString::number(static_cast<qint64>(number));
        // Reached by fractions, so 0.1 goes out as "0.1", and by whole numbers from 9.0e15 up,
        // which skip the integer cast.
        return QString::number(number, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

QByteArray encode(const QVariantMap& record, const QString& credentialSalt, const QString& key) {
    QByteArray body;
    const auto append = [&body](const QString& name, const QString& text) {
        if (!body.isEmpty())
            body += '&';
        // Only the name and the text are encoded, so an & inside a value becomes %26 and can't end
        // the field.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(text);
    };
    for (auto field = record.cbegin(); field != record.cend(); ++field) {
        if (field.key() == QLatin1String("key"))
            continue;
        const QString text = fieldText(field.value());
        // An empty credential is digested as well, so these fields always carry 40 hex characters.
        append(field.key(), isCredentialField(field.key()) ? credentialDigest(text, credentialSalt) : text);
    }
    append(QStringLiteral("key"), key);
    return body;
}

} // namespace RequestForm
