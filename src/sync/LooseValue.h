#pragma once

#include <QString>
#include <QVariant>

// The server's values and the stored ones meet in different shapes (5, 5.0, "5"), so
// records are matched with rows loosely: the same number, the same text, a number and
// a text that reads as that number, or both null/missing.
namespace LooseValue {

bool equal(const QVariant& a, const QVariant& b);

// A key under which loosely equal values always fall together (the converse does not
// hold for two different texts that read as one number, so check with equal()).
QString hashKey(const QVariant& value);

// Truthiness as the server's flags mean it: null, missing, false, 0 and "" hold no value.
bool holdsValue(const QVariant& value);

} // namespace LooseValue
