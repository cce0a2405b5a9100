// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// The fields of an application/x-www-form-urlencoded body, UTF-8; the first of repeated names counts.
class FormFields {
public:
    static FormFields parse(const QByteArray& body);

    bool contains(const QString& name) const { return _fields.contains(name); }
    QString value(const QString& name) const { return _fields.value(name); }
    // The field as a whole number, when it is one.
    std::optional<qint64> integer(const QString& name) const;

    QJsonObject toJson() const;

private:
    QHash<QString, QString> _fields;
};
