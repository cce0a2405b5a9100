// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariant>

// The server's values and the stored ones meet in different shapes (5, 5.0, "5"), so
// records are matched with rows loosely: the same number, the same text, a number and
// a text that reads as that number, or both null/missing.
namespace LooseValue {

bool equal(const QVariant& a, const QVariant& b);

// A value reduced so that loosely equal values always get the same key (the converse
// does not hold for two different texts that read as one number: check with equal()).
struct Key {
    enum Kind : quint8 { Null, Integer, Real, Text, Other };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    QString text;

    friend bool operator==(const Key& a, const Key& b) {
        return a.kind == b.kind && a.integer == b.integer && a.real == b.real && a.text == b.text;
    }
    friend size_t qHash(const Key& key, size_t seed = 0) {
        switch (key.kind) {
        case Integer:
            return qHash(key.integer, seed);
        case Real:
            return qHash(key.real, seed);
        case Text:
        case Other:
            return qHash(key.text, seed ^ key.kind);
        case Null:
            break;
        }
        return seed;
    }
};

Key keyOf(const QVariant& value);

// Truthiness as the server's flags mean it: null, missing, false, 0 and "" hold no value.
bool holdsValue(const QVariant& value);

} // namespace LooseValue
