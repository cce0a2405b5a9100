// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The three places that show product pictures: each has a view name, a flag (0 for a
// list-sized picture, 1 for the detail) and the suffix that names it to a download.
struct ImagesNames {
    static inline const QString DISCOUNTS_RENDERER = QStringLiteral("_discounts_cache.jpg");
    static inline const QString SALES_RENDERER = QStringLiteral("_sales_cache.jpg");
    static inline const QString DETAIL_IMG = QStringLiteral("_detailed_discounts_cache.jpg");

    static inline const QString VIEW_DISCOUNTS = QStringLiteral("discounts");
    static inline const QString VIEW_SALES = QStringLiteral("sales");
    static inline const QString VIEW_DETAIL = QStringLiteral("detail");

    static bool isSuffix(const QString& suffix);
    static bool isView(const QString& view);
};

// Checks of the values a picture's record and request are made of; anything else is refused.
namespace ImageFiles {

// A whole number from a number or a decimal text ("12"); nothing for any other value.
std::optional<qint64> toInteger(const QVariant& value);

// True for a bare file name: no folder part, not "." or "..".
bool isPlainFileName(const QString& name);

} // namespace ImageFiles
