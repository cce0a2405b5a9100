// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBQueries.h"

#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

struct AppContext;
class SyncDatabase;

// The reads of one discount's detail, on one connection of their own: the discount itself
// (a push message names it by id), its product's description and where it is sold. One
// record at a time: cheap enough for the interface thread.
class GetDiscountDetail {
public:
    explicit GetDiscountDetail(const AppContext& context);
    ~GetDiscountDetail();
    GetDiscountDetail(const GetDiscountDetail&) = delete;
    GetDiscountDetail& operator=(const GetDiscountDetail&) = delete;

    bool isOpen() const;
    // The discount's row by column name; an empty map when the table has no such discount,
    // nothing when the read failed.
    std::optional<QVariantMap> discount(DiscountTable table, qint64 discountId);
    // The product's description (by its local id, possibly null); nothing when there is no
    // such product or the read failed.
    std::optional<QVariant> description(const QVariant& productId);

    struct StoreRow {
        QVariant merchantName;
        QVariant storeName;
    };
    // The stores of the merchant that sells the product, by store name; none when the read
    // failed.
    std::vector<StoreRow> stores(const QVariant& productId);

private:
    std::unique_ptr<SyncDatabase> _db;
};
