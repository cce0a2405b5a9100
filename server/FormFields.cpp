// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormFields.h"

#include <QUrl>

namespace {

// Splits a form-encoded body into decoded name and value pairs, keeps them in a hash and gives
// them out as text, whole numbers or a JSON object of strings.
QString decode(QByteArray part) {
    // In a form, '+' stands for a space; a literal plus travels as %2B.
    part.replace('+', ' ');
    // Percent-decoding has to come after the '+' replacement, or a decoded plus would turn into a
    // space: "a%2Bb+c" gives "a+b c".
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

} // namespace

FormFields FormFields::parse(const QByteArray& body) {
    FormFields fields;
    for (const QByteArray& pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        // Only the first '=' separates, so "a=b=c" gives the value "b=c"; "a" alone is a field
        // with an empty value.
        const QString name = decode(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decode(pair.mid(equals + 1));
        if (!fields._fields.contains(name))
            fields._fields.insert(name, value);
    }
    return fields;
}

std::optional<qint64> FormFields::integer(const QString& name) const {
    bool ok = false;
    const qint64 number = _fields.value(name).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QJsonObject FormFields::toJson() const {
    QJsonObject result;
    for (auto it = _fields.constBegin(); it != _fields.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}
