// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

// The rules of the search and sort panel over rows of any list (discounts, purchases):
// each row gives a value for a field name.
namespace SearchSortRules {

// The rows of one read as the panel reads them.
class SearchRows {
public:
    virtual ~SearchRows() = default;
    virtual qsizetype size() const = 0;
    // The row's value under a field name ("title", "new_price", ...); null when it has none.
    virtual QVariant value(qsizetype row, QStringView field) const = 0;
    // The row as a map of its fields, for what wants whole rows (not on a keystroke's path).
    virtual QVariantMap map(qsizetype row) const = 0;
};

inline QVariant valueOf(const QVariantMap& row, QStringView field) {
    return row.value(field.toString());
}
inline QVariantMap mapOf(const QVariantMap& row) {
    return row;
}
// A typed row gives value(field) and toMap().
template <class Row> QVariant valueOf(const Row& row, QStringView field) {
    return row.value(field);
}
template <class Row> QVariantMap mapOf(const Row& row) {
    return row.toMap();
}

// The rows of a shared container (a vector of typed rows, a list of maps), kept alive with it.
template <class Rows> class SharedRows : public SearchRows {
public:
    explicit SharedRows(std::shared_ptr<const Rows> rows)
        : _rows(std::move(rows)) {}
    qsizetype size() const override { return qsizetype(_rows->size()); }
    QVariant value(qsizetype row, QStringView field) const override { return valueOf(at(row), field); }
    QVariantMap map(qsizetype row) const override { return mapOf(at(row)); }

private:
    const auto& at(qsizetype row) const { return (*_rows)[std::size_t(row)]; }
    std::shared_ptr<const Rows> _rows;
};

// The fields the panel adds to each row: the lower-cased Latin forms of title and author.
inline const QString EN_TITLE = QStringLiteral("en_title");
inline const QString EN_AUTHOR = QStringLiteral("en_author");

// Adds en_title and en_author (each only when its source text is not empty).
void addLatinForms(QVariantMap& row);

// Titles and authors order as a Bulgarian reader expects, capitals mixed in.
QCollator readerCollator();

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

// The Latin forms of one row, computed once per read for every keystroke after it.
struct LatinForms {
    QString both;             // title, a NUL, author: one search instead of two
    qsizetype titleSize = -1; // -1: no title, and a row without one never matches

    bool hasTitle() const { return titleSize >= 0; }
    QStringView title() const { return hasTitle() ? QStringView(both).first(titleSize) : QStringView(); }
    QStringView author() const {
        return hasTitle() ? QStringView(both).sliced(titleSize + 1) : QStringView();
    }
};
LatinForms latinForms(const QVariant& title, const QVariant& author);
bool matches(const LatinForms& forms, const QString& needle);

// One sort of a read, made once: the read's indexes in that order, and each row's rank in it
// (rows equal in every key share one), so that sorting some of its rows sorts integers.
struct SortedRead {
    std::vector<int> order;
    std::vector<int> rank; // by the read's index
};

// The sort keys of every row of a read for one order, built once and used by each sort after it.
class SortKeys {
public:
    SortKeys() = default;
    // Texts are collated by own when given (a worker's), else by the interface thread's collator.
    SortKeys(const SearchRows& rows, const SortOrder& order, const QCollator* own = nullptr);
    // True when these keys serve order (in either direction).
    bool serves(const SortOrder& order) const;
    // Sorts indexes into the rows the keys were built from, stably, in the direction of order.
    void sort(std::vector<int>& indexes, const SortOrder& order) const;
    // All rows sorted in the direction of order, with their ranks.
    SortedRead sorted(const SortOrder& order) const;

private:
    // -1, 0 or 1: row i before, level with or after row j.
    int compare(int i, int j, const SortOrder& order) const;
    struct Key {
        std::optional<double> number;
        std::optional<QCollatorSortKey> collated;
        std::optional<QString> plain;
        QString second;
    };
    SortOrder _order;
    std::vector<Key> _keys;
};

// Sorts in place. Stable: rows equal in every key keep their order. Rows whose key is
// absent (or, for a numeric key, not a number) come after the others in ascending order.
void sort(QList<QVariantMap>& rows, const SortOrder& order);

// The value of a numeric key: numbers and texts of digits alike; nothing otherwise.
std::optional<double> numericValue(const QVariant& value);

} // namespace SearchSortRules
