// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <span>
#include <vector>

class ColumnValues;

// One row of a discount list, as the list, its row, its search and sort and a tap on it
// need it. The product's description is left out: only the detail shows it, and it reads
// it for the one row it shows. The values stay as stored: the columns are loosely typed (a
// price column may hold a text), and the display rules decide what each form shows.
struct DiscountRow {
    QVariant discountId;
    QVariant productId;
    QVariant newPrice;
    QVariant discountValue;
    QVariant createdAt; // DATETIME() form
    QVariant endDate;   // DATE() form
    QVariant infinite;
    QVariant merchantItemId;
    QVariant title; // the product's for types 1 and 2, the discount type's otherwise
    QVariant author;
    QVariant oldPrice;
    QVariant discountTypeId;
    QVariant discountType;

    // A row of LocalDBQueries::selectDiscountList.
    static DiscountRow read(const ColumnValues& columns);
    // The fields in the order of that statement's columns.
    static std::span<QVariant DiscountRow::* const> members();

    // The value under a field name of the list's rows ("title", "new_price", ...); null for
    // another name.
    QVariant value(QStringView field) const;
    // The row as the field names' map, for what takes a whole row (the detail).
    QVariantMap toMap() const;
    // The fields of a map with the same names; absent ones stay null.
    static DiscountRow fromMap(const QVariantMap& map);

    bool operator==(const DiscountRow&) const = default;
};

using DiscountRows = std::vector<DiscountRow>;
// Absent when the table holds no discount at all; empty when none is valid.
using DiscountList = std::optional<DiscountRows>;

Q_DECLARE_METATYPE(DiscountRow)
