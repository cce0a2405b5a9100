// SPDX-License-Identifier: GPL-3.0-or-later
#include "LooseValue.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool isText(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number as either an exact integer or a double that is not one.
struct Number {
    // Absent when the value has a fraction, is not finite or lies outside qint64; real alone holds
    // it then.
    std::optional<qint64> integer;
    double real = 0;
};

Number fromDouble(double d) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The upper bound is exclusive because 2^63 is one more than qint64 can hold, while -2^63
    // fits. Casting a double outside that range would be undefined.
    if (std::isfinite(d) && std::trunc(d) == d && d >= -limit && d < limit)
        return {static_cast<qint64>(d), d};
    return {std::nullopt, d};
}

std::optional<Number> numberOf(const QVariant& v) {
    if (isText(v)) {
        const QString text = v.toString();
        bool ok = false;
        // Tried before the double, which is exact for all integers only up to 2^53:
        // "9007199254740993" read as a double would end in 2.
        const qint64 i = text.toLongLong(&ok);
        if (ok)
            return Number{i, double(i)};
        const double d = text.toDouble(&ok);
        if (ok)
            return fromDouble(d);
        return std::nullopt;
    }
    if (!isNumber(v))
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // Too large for qint64, so the value goes through a double and ends up with no integer
        // part set.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return fromDouble(v.toDouble());
        break;
    default:
        break;
    }
    const qint64 i = v.toLongLong();
    return Number{i, double(i)};
}

bool sameNumber(const Number& a, const Number& b) {
    if (a.integer && b.integer)
        return *a.integer == *b.integer;
    if (a.integer || b.integer)
        return false; // an integral value never equals a non-integral one
    return a.real == b.real;
}

} // namespace

namespace LooseValue {

bool equal(const QVariant& a, const QVariant& b) {
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    if (isText(a) && isText(b))
        return a.toString() == b.toString();
    const auto na = numberOf(a);
    const auto nb = numberOf(b);
    // A bool counts as a number here, so true equals both 1 and "1".
    if (na && nb && (isNumber(a) || isNumber(b)))
        return sameNumber(*na, *nb);
    // Two values that are neither null, text nor number also end here: they are unequal even when
    // they hold the same bytes.
    return false;
}

Key keyOf(const QVariant& value) {
    Key key;
    // The common case, a stored or a received integer, without the general reading.
    if (value.typeId() == QMetaType::LongLong) {
        key.kind = Key::Integer;
        key.integer = *static_cast<const qlonglong*>(value.constData());
        return key;
    }
    if (isNull(value))
        return key;
    if (const auto n = numberOf(value)) {
        if (n->integer) {
            key.kind = Key::Integer;
            key.integer = *n->integer;
        } else {
            key.kind = Key::Real;
            key.real = n->real;
        }
        return key;
    }
    key.kind = isText(value) ? Key::Text : Key::Other;
    key.text = value.toString();
    return key;
}

bool holdsValue(const QVariant& value) {
    if (isNull(value))
        return false;
    // Only the empty text holds no value; the text "0" does hold one, unlike the number 0.
    if (isText(value))
        return !value.toString().isEmpty();
    if (isNumber(value)) {
        const double d = value.toDouble();
        // NaN differs from 0, so it needs its own test to count as no value.
        return d != 0 && !std::isnan(d);
    }
    return true;
}

} // namespace LooseValue
