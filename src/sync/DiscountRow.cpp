// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscountRow.h"

#include "LocalDBQueries.h"
#include "LocalDBRequests.h"

#include <array>

namespace {

// Ties a field name to the member holding its value. The table below drives every conversion here,
// so a new column needs its entry at the same position as in the statement. Too few entries would
// still compile and leave null member pointers at the end.
struct Field {
    QLatin1StringView name;
    QVariant DiscountRow::*member;
};

using namespace Qt::StringLiterals;

// In the order of the list statement's columns.
constexpr std::array<Field, size_t(DiscountListColumn::Count)> FIELDS = {{
    {"discount_id"_L1, &DiscountRow::discountId},
    {"product_id"_L1, &DiscountRow::productId},
    {"new_price"_L1, &DiscountRow::newPrice},
    {"discount_value"_L1, &DiscountRow::discountValue},
    {"created_at"_L1, &DiscountRow::createdAt},
    {"end_date"_L1, &DiscountRow::endDate},
    {"infinite"_L1, &DiscountRow::infinite},
    {"merchant_item_id"_L1, &DiscountRow::merchantItemId},
    {"title"_L1, &DiscountRow::title},
    {"author"_L1, &DiscountRow::author},
    {"old_price"_L1, &DiscountRow::oldPrice},
    {"discount_type_id"_L1, &DiscountRow::discountTypeId},
    {"discount_type"_L1, &DiscountRow::discountType},
}};

// The member pointers alone, gathered at compile time, so that members() has one contiguous array
// to show.
constexpr auto MEMBERS = [] {
    std::array<QVariant DiscountRow::*, FIELDS.size()> members{};
    for (size_t c = 0; c < FIELDS.size(); ++c)
        members[c] = FIELDS[c].member;
    return members;
}();

} // namespace

// The span stays valid for the whole run, since it views a constant with static storage.
std::span<QVariant DiscountRow::* const> DiscountRow::members() {
    return MEMBERS;
}

DiscountRow DiscountRow::read(const ColumnValues& columns) {
    DiscountRow row;
    // Only the position counts: column 2 goes to newPrice, whatever the statement calls it.
    for (size_t c = 0; c < MEMBERS.size(); ++c)
        row.*MEMBERS[c] = columns.value(int(c));
    return row;
}

QVariant DiscountRow::value(QStringView field) const {
    // The match is exact, case included: "Title" finds nothing and gives a null value.
    for (const Field& f : FIELDS) {
        if (f.name == field)
            return this->*f.member;
    }
    return {};
}

QVariantMap DiscountRow::toMap() const {
    QVariantMap map;
    for (const Field& f : FIELDS)
        map.insert(QString(f.name), this->*f.member);
    return map;
}

DiscountRow DiscountRow::fromMap(const QVariantMap& map) {
    DiscountRow row;
    // Keys of the map that are not in the table are ignored.
    for (const Field& f : FIELDS)
        row.*f.member = map.value(QString(f.name));
    return row;
}
