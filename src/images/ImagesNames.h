#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The three places that show product pictures: each has a view name, a flag (0 for a
// list-sized picture, 1 for the detail) and the suffix of its cache file.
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

// Picture files live in <storage>/<product id>/<product id><suffix>. Every part of such a
// path comes from an integer or a fixed name; these helpers refuse anything else.
namespace ImageFiles {

// A whole number from a number or a decimal text ("12"); nothing for any other value.
std::optional<qint64> toInteger(const QVariant& value);

// True for a bare file name: no folder part, not "." or "..".
bool isPlainFileName(const QString& name);

// The product's folder, or nothing when there is no storage folder.
std::optional<QString> productFolder(const QString& storageDir, qint64 productId);

} // namespace ImageFiles
