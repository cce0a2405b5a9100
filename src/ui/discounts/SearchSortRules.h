#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The rules of the search and sort panel over rows of any list (discounts, purchases):
// each row is a map from field name to value.
namespace SearchSortRules {

// The fields the panel adds to each row: the lower-cased Latin forms of title and author.
inline const QString EN_TITLE = QStringLiteral("en_title");
inline const QString EN_AUTHOR = QStringLiteral("en_author");

// Adds en_title and en_author (each only when its source text is not empty).
void addLatinForms(QVariantMap& row);

// What a typed search text is compared with: lower-cased, trimmed, transliterated.
QString searchNeedle(const QString& typed);

// A row matches when it has an en_title and its en_title or en_author contains the needle.
// A row without en_title never matches, not even an empty needle.
bool matches(const QVariantMap& row, const QString& needle);

// The rows that match, in their given order.
QList<QVariantMap> filter(const QList<QVariantMap>& rows, const QString& needle);

// One sort: a field, compared as text (collated or by code points) or as a number, in one direction, with an
// optional second key that always ascends (it breaks ties between equal first keys).
struct SortOrder {
    QString field;
    bool numeric = false;
    bool collated = true; // texts in the reader's collation; false: code point order
    bool descending = false;
    QString secondField; // empty: no second key; compared as text

    bool operator==(const SortOrder&) const = default;
};

// Sorts in place. Stable: rows equal in every key keep their order. Rows whose key is
// absent (or, for a numeric key, not a number) come after the others in ascending order.
void sort(QList<QVariantMap>& rows, const SortOrder& order);

// The value of a numeric key: numbers and texts of digits alike; nothing otherwise.
std::optional<double> numericValue(const QVariant& value);

} // namespace SearchSortRules
