// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscountFormats.h"

#include "ImagesNames.h"
#include "SearchSortRules.h"

#include <QLocale>

namespace DiscountFormats {

// Turns raw QVariant values into the fixed texts and flags that a discount row and the detail
// show. Numbers pass through SearchSortRules::numericValue first, so a value that is no number
// ends as an empty text or false. isNonZero builds on that and settles the unit, the validity text
// and the ending-soon check.
QString discountValue(const QVariant& value, const QVariant& discountType) {
    const std::optional<double> number = SearchSortRules::numericValue(value);
    if (!number)
        return {};
    // A null or non-numeric type counts as zero here, so the value then reads as a percentage.
    const QString unit = isNonZero(discountType) ? QStringLiteral("лв.") : QStringLiteral("%");
    return QLatin1Char('-') + QLocale::c().toString(*number, 'f', QLocale::FloatingPointShortest) + unit;
}

QString amount(const QVariant& value) {
    const std::optional<double> number = SearchSortRules::numericValue(value);
    if (!number || *number == 0)
        return {};
    return QString::number(*number, 'f', 2) + QStringLiteral("лв.");
}

QString validity(const QVariant& endDate, const QVariant& infinite) {
    if (isNonZero(infinite) || endDate.isNull() || endDate.toString().isEmpty())
        return {};
    return QStringLiteral("Важи до ") + endDate.toString();
}

QString text(const QVariantMap& row, const QString& field) {
    return text(row.value(field));
}

QString text(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

bool isNonZero(const QVariant& value) {
    const std::optional<double> number = SearchSortRules::numericValue(value);
    return number && *number != 0;
}

bool isFixedPictureType(const QVariant& discountTypeId) {
    const std::optional<qint64> type = ImageFiles::toInteger(discountTypeId);
    return type && (*type == 3 || *type == 4);
}

} // namespace DiscountFormats

bool DiscountFormats::endsSoon(const QVariant& endDate, const QVariant& infinite, const QDate& today) {
    if (isNonZero(infinite) || !today.isValid())
        return false;
    // The list reads the date as YYYY-MM-DD; a date-time's first ten characters are that.
    const QDate end = QDate::fromString(endDate.toString().left(10), Qt::ISODate);
    if (!end.isValid())
        return false;
    // daysTo is negative for a past date, so an ended discount fails the first test. With today
    // 2024-03-28, an end of 2024-03-31 gives 3 and passes, while 2024-04-01 gives 4 and does not.
    const qint64 days = today.daysTo(end);
    return days >= 0 && days <= ENDING_SOON_DAYS;
}
