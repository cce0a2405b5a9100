// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// How a request record becomes the form body that the server endpoint reads.
namespace RequestForm {

// The fields that never travel as typed: they are replaced by their credential digests.
bool isCredentialField(const QString& name);

// The text a value travels as: numbers in plain decimal, Booleans as 1 and 0,
// no value as empty text.
QString fieldText(const QVariant& value);

// application/x-www-form-urlencoded over UTF-8, every reserved character percent-encoded
// ('+', '&', '=' included), with the credential fields digested and the field `key` set
// to the given request key (a `key` in the record is replaced).
QByteArray encode(const QVariantMap& record, const QString& credentialSalt, const QString& key);

} // namespace RequestForm
