// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordRules.h"

#include <QStringView>

#include <cmath>

namespace {

using RecordRules::Kind;

// Integral numbers a double holds exactly, and so does every SQLite integer column.
constexpr double MAX_EXACT_INTEGER = 9007199254740992.0; // 2^53
// Counted before trimming, so padding counts too, and overlong text is refused without being
// parsed.
constexpr qsizetype MAX_NUMBER_TEXT = 64;
constexpr qsizetype MAX_CREDENTIAL = 64;

// Surrounding whitespace is ignored: " 42 " passes, while "", "4.0" and "1e3" fail. The range is
// that of a 64-bit integer, wider than isIntegral() allows for JSON numbers: 9007199254740993
// passes as text.
bool isIntegerText(const QString& text) {
    if (text.size() > MAX_NUMBER_TEXT)
        return false;
    bool ok = false;
    text.trimmed().toLongLong(&ok, 10);
    return ok;
}

// 3.0 passes, 3.5 fails at trunc, and 9007199254740994 fails at the bound. Beyond 2^53
// neighbouring integers share one double, so the number received might not be the one sent.
bool isIntegral(double number) {
    return std::isfinite(number) && std::trunc(number) == number && std::abs(number) <= MAX_EXACT_INTEGER;
}

bool isNumberText(const QString& text) {
    if (text.size() > MAX_NUMBER_TEXT)
        return false;
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number);
}

// One UTF-16 unit takes one to three bytes in UTF-8 (a surrogate pair takes four for two units).
// Up to 21845 units therefore always fit in 65536 bytes, and more than 65536 units never do; only
// sizes between are converted. 40000 ASCII letters make 40000 bytes and pass, 30000 euro signs
// make 90000 and fail.
bool isStorableText(const QString& text) {
    if (text.contains(QChar(u'\0')))
        return false;
    // Most texts are far below the limit in any encoding; only long ones are measured.
    return text.size() * 3 <= RecordRules::MAX_TEXT_BYTES ||
           (text.size() <= RecordRules::MAX_TEXT_BYTES &&
            text.toUtf8().size() <= RecordRules::MAX_TEXT_BYTES);
}

// Reads the text from the front: each part takes what it matches and moves on.
class DateText {
public:
    explicit DateText(QStringView text)
        : _text(text) {}

    bool atEnd() const { return _at == _text.size(); }
    // All or nothing: the position moves only when all count digits are there.
    bool digits(qsizetype count) {
        for (qsizetype i = 0; i < count; ++i) {
            if (_at + i >= _text.size() || !isDigit(_text.at(_at + i)))
                return false;
        }
        _at += count;
        return true;
    }
    // One to max digits.
    bool someDigits(qsizetype max) {
        // Takes digits as it goes and stops at max. With max 9, a tenth digit stays unread and
        // later makes atEnd() false.
        qsizetype count = 0;
        while (count < max && _at < _text.size() && isDigit(_text.at(_at))) {
            ++_at;
            ++count;
        }
        return count > 0;
    }
    bool take(char16_t c) {
        if (_at < _text.size() && _text.at(_at) == QChar(c)) {
            ++_at;
            return true;
        }
        return false;
    }
    bool peekIs(char16_t c) const { return _at < _text.size() && _text.at(_at) == QChar(c); }

private:
    // QChar::isDigit() would also accept the digits of other scripts.
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    // Only a view: the text it was built from must outlive the reader.
    QStringView _text;
    qsizetype _at = 0;
};

// YYYY-MM-DD, then optionally " HH:MM" or "THH:MM" with ":SS" and ".fraction" (1 to 9
// digits), then optionally "Z" or "+HH:MM" / "-HH:MM"; nothing else (ASCII digits only).
bool isDate(const QString& value) {
    if (value.size() > MAX_NUMBER_TEXT)
        return false;
    DateText text(value);
    if (!(text.digits(4) && text.take(u'-') && text.digits(2) && text.take(u'-') && text.digits(2)))
        return false;
    // Once a separator is taken a time must follow, so a date with a trailing space fails.
    if (text.take(u' ') || text.take(u'T')) {
        if (!(text.digits(2) && text.take(u':') && text.digits(2)))
            return false;
        if (text.take(u':')) {
            if (!text.digits(2))
                return false;
            if (text.take(u'.') && !text.someDigits(9))
                return false;
        }
    }
    // A zone may follow a bare date too: "2024-05-01Z" passes. After a "Z" no offset is read, so
    // "Z+02:00" leaves text over and fails at atEnd().
    if (!text.take(u'Z') && (text.peekIs(u'+') || text.peekIs(u'-'))) {
        // Steps over the one sign that peekIs() saw; the second take() runs only if the first
        // found no plus.
        text.take(u'+') || text.take(u'-');
        if (!(text.digits(2) && text.take(u':') && text.digits(2)))
            return false;
    }
    return text.atEnd();
}

// Unlike numbers, a credential is not trimmed: a space anywhere in it, even at the end, refuses
// it.
bool isCredential(const QString& text) {
    if (text.isEmpty() || text.size() > MAX_CREDENTIAL)
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.isSpace())
            return false;
    }
    return true;
}

// A text value, read once: the same text is then what is stored.
bool acceptsText(Kind kind, const QString& text) {
    // An empty text passes only as Text or Scalar. Integer, Flag, Number and Date refuse ""
    // although they take null.
    switch (kind) {
    case Kind::Key:
    case Kind::Integer:
    case Kind::Flag:
        return isIntegerText(text);
    case Kind::Number:
        return isNumberText(text);
    case Kind::Text:
    case Kind::Scalar:
        return isStorableText(text);
    case Kind::Date:
        return isDate(text);
    case Kind::Credential:
        return isCredential(text);
    }
    return false;
}

// Any other value: null, missing, true/false, a number, an array or an object.
bool acceptsOther(Kind kind, QJsonValue::Type type, double number) {
    const bool absent = type == QJsonValue::Null || type == QJsonValue::Undefined;
    // The type test is needed because callers pass 0 for values that aren't numbers, and 0 alone
    // would count as integral. Arrays and objects match none of these tests, so no kind accepts
    // them.
    const bool integral = type == QJsonValue::Double && isIntegral(number);
    const bool finite = type == QJsonValue::Double && std::isfinite(number);
    switch (kind) {
    case Kind::Key:
        return integral;
    case Kind::Integer:
        return absent || integral;
    case Kind::Flag:
        return absent || type == QJsonValue::Bool || integral;
    case Kind::Number:
        return absent || finite;
    case Kind::Text:
    case Kind::Date:
        return absent;
    case Kind::Credential:
        return type == QJsonValue::Undefined;
    case Kind::Scalar:
        return absent || type == QJsonValue::Bool || finite;
    }
    return false;
}

// For a QJsonValue or a reference into an object, which is read in place.
template <typename Value> std::optional<QVariant> checkedValue(Kind kind, const Value& value) {
    const QJsonValue::Type type = value.type();
    if (type == QJsonValue::String) {
        // Decoded into the variant itself: no copy of the text on the way.
        QVariant text(QMetaType::fromType<QString>());
        // The variant was just created holding a QString, which makes this cast valid.
        QString& decoded = *static_cast<QString*>(text.data());
        decoded = value.toString();
        if (!acceptsText(kind, decoded))
            return std::nullopt;
        return text;
    }
    if (!acceptsOther(kind, type, type == QJsonValue::Double ? value.toDouble() : 0))
        return std::nullopt;
    return type == QJsonValue::Undefined ? QVariant() : value.toVariant();
}

} // namespace

namespace RecordRules {

Rules discountTypes() {
    return {{QStringLiteral("id"), Kind::Key},
            {QStringLiteral("discount_type"), Kind::Flag},
            {QStringLiteral("title"), Kind::Text}};
}

Rules merchants() {
    return {{QStringLiteral("merchant_id"), Kind::Key}, {QStringLiteral("merchant_name"), Kind::Text}};
}

Rules stores() {
    return {{QStringLiteral("store_id"), Kind::Key},
            {QStringLiteral("store_name"), Kind::Text},
            {QStringLiteral("merchant_id"), Kind::Integer}};
}

Rules products() {
    return {{QStringLiteral("merchant_item_id"), Kind::Key}, {QStringLiteral("title"), Kind::Text},
            {QStringLiteral("author"), Kind::Text},          {QStringLiteral("description"), Kind::Text},
            {QStringLiteral("price"), Kind::Number},         {QStringLiteral("merchant_id"), Kind::Integer}};
}

Rules discounts() {
    return {
        {QStringLiteral("discount_id"), Kind::Key},       {QStringLiteral("merchant_item_id"), Kind::Integer},
        {QStringLiteral("new_price"), Kind::Number},      {QStringLiteral("discount_type_id"), Kind::Integer},
        {QStringLiteral("discount_value"), Kind::Number}, {QStringLiteral("created_at"), Kind::Date},
        {QStringLiteral("end_date"), Kind::Date},         {QStringLiteral("infinite"), Kind::Flag}};
}

Rules history() {
    return {{QStringLiteral("sale_id"), Kind::Key},
            {QStringLiteral("merchant_item_id"), Kind::Integer},
            {QStringLiteral("old_price"), Kind::Number},
            {QStringLiteral("new_price"), Kind::Number},
            {QStringLiteral("products_count"), Kind::Integer},
            {QStringLiteral("created_at"), Kind::Date}};
}

// phone_number must be a JSON string if it is sent: a number or null fails the record, a missing
// field doesn't.
Rules userDetails() {
    return {
        {QStringLiteral("user_id"), Kind::Integer},     {QStringLiteral("phone_number"), Kind::Credential},
        {QStringLiteral("pin"), Kind::Scalar},          {QStringLiteral("dob"), Kind::Date},
        {QStringLiteral("email"), Kind::Text},          {QStringLiteral("first_name"), Kind::Text},
        {QStringLiteral("last_name"), Kind::Text},      {QStringLiteral("chip_id"), Kind::Scalar},
        {QStringLiteral("country_code"), Kind::Scalar}, {QStringLiteral("gender"), Kind::Flag},
        {QStringLiteral("town"), Kind::Scalar},         {QStringLiteral("merchant_id"), Kind::Integer},
        {QStringLiteral("store_id"), Kind::Integer},    {QStringLiteral("activated_on"), Kind::Scalar},
        {QStringLiteral("last_update"), Kind::Scalar},  {QStringLiteral("status"), Kind::Scalar}};
}

Rules deviceNumber() {
    return {{QStringLiteral("device_number"), Kind::Scalar}};
}

bool accepts(Kind kind, const QJsonValue& value) {
    const QJsonValue::Type type = value.type();
    if (type == QJsonValue::String)
        return acceptsText(kind, value.toString());
    return acceptsOther(kind, type, type == QJsonValue::Double ? value.toDouble() : 0);
}

std::optional<QVariant> checked(Kind kind, const QJsonValue& value) {
    return checkedValue(kind, value);
}

std::optional<QVariant> checked(Kind kind, QJsonValueConstRef value) {
    return checkedValue(kind, value);
}

bool accepts(const Rules& rules, const QJsonObject& record) {
    // Only fields named in the rules are looked at; extra ones in the record don't fail it. A
    // missing field comes back from value() as undefined and is judged by its kind.
    for (const Field& field : rules) {
        if (!accepts(field.kind, record.value(field.name)))
            return false;
    }
    return true;
}

} // namespace RecordRules
