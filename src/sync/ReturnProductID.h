// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SyncDatabase.h"

#include <functional>
#include <optional>

// Maps the merchant's item ids of discounts and purchases to local product ids.
class ReturnProductID {
public:
    explicit ReturnProductID(const AppContext& context);
    // On a connection the caller holds (inside its transaction).
    explicit ReturnProductID(SyncDatabase& db);

    // Each record gets product_id (null when its item is not stored) in place of
    // merchant_item_id, in the same order. An empty list when there is nothing to map,
    // no product is stored, or the database failed. Delivers before it returns.
    void getProductIDs(RecordList records, const std::function<void(const RecordList&)>& callback);
    // The local product id of each item value, in the same order (null for an item not
    // stored); empty when there is nothing to map, no product is stored, or the database failed.
    QVariantList productIdsOf(const QVariantList& items);

private:
    std::optional<SyncDatabase> _own;
    SyncDatabase& _db;
};
