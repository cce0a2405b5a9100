// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The fixed display forms of a discount's values, shared by the row and the detail.
namespace DiscountFormats {

// "-20%", "-2.5лв.": the value in its shortest decimal form, then "лв." when the
// discount type is non-zero, else "%". Empty when the value is no number.
QString discountValue(const QVariant& value, const QVariant& discountType);

// "12.50лв.": two decimals and a point; empty when zero, absent or no number.
QString amount(const QVariant& value);

// "Важи до 2024-03-31", or empty when the discount is infinite or has no end date.
QString validity(const QVariant& endDate, const QVariant& infinite);

// The text of a field; empty when absent.
QString text(const QVariantMap& row, const QString& field);
QString text(const QVariant& value);

// True for a non-zero number (or a text of one); false for zero, null and anything else.
bool isNonZero(const QVariant& value);

// A discount ends soon when its end date (shown, so not infinite) is today or within the
// next ENDING_SOON_DAYS days.
inline constexpr int ENDING_SOON_DAYS = 3;
bool endsSoon(const QVariant& endDate, const QVariant& infinite, const QDate& today);

// Discount types 3 and 4 show a fixed picture and cannot be opened.
bool isFixedPictureType(const QVariant& discountTypeId);

} // namespace DiscountFormats
