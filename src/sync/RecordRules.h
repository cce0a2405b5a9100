// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// What each field of a server record may hold before anything of it is stored. A record
// that breaks a rule fails its whole section, before any request, as a malformed section does.
namespace RecordRules {

enum class Kind {
    Key,        // an integer (or a text holding one); never null or missing
    Integer,    // the same, or null
    Flag,       // an integer, true/false, or null
    Number,     // a finite number (or a text holding one), or null; never true/false
    Text,       // a text, or null; never a number or true/false
    Date,       // an ISO 8601 date or date-time text, as SQLite's DATE and DATETIME read it, or null
    Credential, // a non-empty text without control characters, or missing; never null: it is sent back
    Scalar,     // stored as received and not read: a text, number, true/false or null
};

struct Field {
    QString name;
    Kind kind;
};
using Rules = QList<Field>;

// The longest text stored from a server (in UTF-8 bytes): far beyond any title or
// description, far below what would stall the screens.
constexpr qsizetype MAX_TEXT_BYTES = 64 * 1024;

Rules discountTypes();
Rules merchants();
Rules stores();
Rules products();
Rules discounts(); // as the server sends them: merchant_item_id, no product_id
Rules history();   // the same
// pin and activated_on may also say "no value" (null, "", 0, false): such a record only
// updates the stored member, whose PIN it never writes. A record that replaces the member
// carries its PIN as a Credential.
Rules userDetails();
Rules deviceNumber();

// A missing field is an undefined value.
bool accepts(Kind kind, const QJsonValue& value);
// The value as QJsonValue::toVariant() reads it (invalid for a missing field) when it holds to
// its rule, nothing when it breaks it; a text is read once for both.
std::optional<QVariant> checked(Kind kind, const QJsonValue& value);
// The same for a value read in place from its object.
std::optional<QVariant> checked(Kind kind, QJsonValueConstRef value);
bool accepts(const Rules& rules, const QJsonObject& record);

} // namespace RecordRules
