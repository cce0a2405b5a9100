// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchSortRules.h"

#include "Transliteration.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace SearchSortRules {

// Asks for Bulgarian order with case ignored, so titles differing only in case tie. Returned by
// value, so each caller owns its collator.
QCollator readerCollator() {
    QCollator c(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

namespace {

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

QString text(const QVariantMap& row, const QString& field) {
    return text(row.value(field));
}

// searchNeedle() lower-cases before transliterating too; both sides must go through the same steps
// or they would not match.
QString latinForm(const QString& source) {
    return Transliteration::transliterate(source.toLower());
}

// The interface thread's; a worker makes its own (readerCollator()).
const QCollator& collator() {
    static const QCollator instance = readerCollator();
    return instance;
}

// A first key that is absent ranks after every present one; a comparison of -1, 0 or 1.
template <typename T> int compareOptional(const std::optional<T>& a, const std::optional<T>& b, auto cmp) {
    if (!a || !b)
        return int(!a) - int(!b);
    return cmp(*a, *b);
}

} // namespace

// An empty title adds no EN_TITLE to the row, which matches() takes as a row that cannot be found.
void addLatinForms(QVariantMap& row) {
    const QString title = text(row, QStringLiteral("title"));
    if (!title.isEmpty())
        row.insert(EN_TITLE, latinForm(title));
    const QString author = text(row, QStringLiteral("author"));
    if (!author.isEmpty())
        row.insert(EN_AUTHOR, latinForm(author));
}

// White space alone becomes an empty needle, which every text contains; inner spaces are kept.
QString searchNeedle(const QString& typed) {
    return Transliteration::transliterate(typed.toLower().trimmed());
}

bool matches(const QVariantMap& row, const QString& needle) {
    const auto title = row.constFind(EN_TITLE);
    if (title == row.cend())
        return false;
    if (title->toString().contains(needle))
        return true;
    const auto author = row.constFind(EN_AUTHOR);
    return author != row.cend() && author->toString().contains(needle);
}

QList<QVariantMap> filter(const QList<QVariantMap>& rows, const QString& needle) {
    QList<QVariantMap> result;
    for (const QVariantMap& row : rows) {
        if (matches(row, needle))
            result.append(row);
    }
    return result;
}

std::optional<double> numericValue(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    // Text is trimmed and read with a decimal point whatever the locale: " 12.50 " gives 12.5,
    // "12,50" gives nothing.
    const double number =
        value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
    // NaN is neither above nor below any number, so it would tie with all of them and break the
    // ordering the sort relies on.
    if (!ok || std::isnan(number))
        return std::nullopt;
    return number;
}

// Stores title, NUL and author in one string, with titleSize as the split: 5 and 4 Latin letters
// give 10 characters and a split at 5. Without a title the author is dropped too, so the row can
// never match.
LatinForms latinForms(const QVariant& titleValue, const QVariant& author) {
    LatinForms forms;
    const QString title = text(titleValue);
    if (title.isEmpty())
        return forms;
    const QString latinTitle = latinForm(title);
    forms.titleSize = latinTitle.size();
    forms.both = latinTitle + QChar(0) + latinForm(text(author));
    return forms;
}

bool matches(const LatinForms& forms, const QString& needle) {
    if (!forms.hasTitle())
        return false;
    // A needle without the NUL cannot match across it.
    if (!needle.contains(QChar(0)))
        return forms.both.contains(needle);
    return forms.title().contains(needle) || forms.author().contains(needle);
}

// Converts each row's values once, so the many comparisons of a sort read ready keys. At most one
// of number, collated and plain is filled, chosen by the order's flags; a null or unreadable value
// leaves it absent.
SortKeys::SortKeys(const SearchRows& rows, const SortOrder& order, const QCollator* own)
    : _order(order) {
    const QCollator& collation = own ? *own : collator();
    _keys.reserve(size_t(rows.size()));
    for (qsizetype row = 0; row < rows.size(); ++row) {
        Key key;
        const QVariant value = rows.value(row, order.field);
        if (order.numeric) {
            key.number = numericValue(value);
        } else if (!value.isNull() && order.collated) {
            key.collated = collation.sortKey(value.toString());
        } else if (!value.isNull()) {
            key.plain = value.toString();
        }
        if (!order.secondField.isEmpty())
            key.second = text(rows.value(row, order.secondField));
        _keys.push_back(std::move(key));
    }
}

// The direction is left out because it is applied in compare(), not stored in the keys. The flags
// count, as they decide which member of a key was filled.
bool SortKeys::serves(const SortOrder& order) const {
    return order.field == _order.field && order.numeric == _order.numeric &&
           order.collated == _order.collated && order.secondField == _order.secondField;
}

int SortKeys::compare(int i, int j, const SortOrder& order) const {
    const auto first = [&order](const Key& a, const Key& b) {
        if (order.numeric)
            return compareOptional(a.number, b.number,
                                   [](double x, double y) { return int(x > y) - int(x < y); });
        if (!order.collated)
            return compareOptional(
                a.plain, b.plain, [](const QString& x, const QString& y) { return int(x > y) - int(x < y); });
        return compareOptional(a.collated, b.collated,
                               [](const QCollatorSortKey& x, const QCollatorSortKey& y) {
                                   const int c = x.compare(y);
                                   return int(c > 0) - int(c < 0);
                               });
    };
    const Key& a = _keys[size_t(i)];
    const Key& b = _keys[size_t(j)];
    int c = first(a, b);
    if (order.descending)
        c = -c; // absent keys then lead: the exact reverse of ascending
    if (c != 0 || order.secondField.isEmpty())
        return c;
    // Equal first keys: the second key ascends whatever the direction.
    return int(a.second > b.second) - int(a.second < b.second);
}

// Ties keep the order the indexes came in, so a caller wanting read order must pass them
// ascending.
void SortKeys::sort(std::vector<int>& indexes, const SortOrder& order) const {
    std::stable_sort(indexes.begin(), indexes.end(), [&](int i, int j) { return compare(i, j, order) < 0; });
}

SortedRead SortKeys::sorted(const SortOrder& order) const {
    SortedRead read;
    read.order.resize(_keys.size());
    std::iota(read.order.begin(), read.order.end(), 0);
    sort(read.order, order);
    read.rank.resize(_keys.size());
    int rank = 0;
    for (size_t k = 0; k < read.order.size(); ++k) {
        // Sorted rows that tie are neighbours, so one look back is enough. For the order 2, 0, 1,
        // 3 where 0 and 1 tie, the ranks are 0 for row 2, 1 for rows 0 and 1, and 3 for row 3.
        if (k > 0 && compare(read.order[k - 1], read.order[k], order) != 0)
            rank = int(k);
        read.rank[size_t(read.order[k])] = rank;
    }
    return read;
}

void sort(QList<QVariantMap>& rows, const SortOrder& order) {
    std::vector<int> index(size_t(rows.size()));
    std::iota(index.begin(), index.end(), 0);
    SortKeys(SharedRows<QList<QVariantMap>>(std::make_shared<const QList<QVariantMap>>(rows)), order)
        .sort(index, order);
    QList<QVariantMap> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once, so no map is moved from twice; the keys were made and the temporary
    // list released before this.
    for (int i : index)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace SearchSortRules
