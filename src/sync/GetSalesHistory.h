// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariant>

#include <optional>
#include <vector>

struct AppContext;

// One stored purchase with its product's texts, as stored (the columns are loosely typed).
struct SaleRow {
    QVariant saleId;
    QVariant productId;
    QVariant oldPrice;
    QVariant newPrice;
    QVariant createdAt; // DATETIME() form
    QVariant merchantItemId;
    QVariant title;
    QVariant author;
    QVariant description;

    bool operator==(const SaleRow&) const = default;
};

using SaleRows = std::vector<SaleRow>;

// The member's purchases, newest first; nothing when the database fails.
class GetSalesHistory {
public:
    static std::optional<SaleRows> read(const AppContext& context);
};
