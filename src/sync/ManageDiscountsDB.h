// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBQueries.h"

#include <QJsonValue>

#include <functional>

struct AppContext;
class SyncTransaction;

// Merges a discount section into its table: deletes the discounts that the id list no
// longer names, inserts the new ones with their items mapped to local products, and
// stamps the table when it inserted. Stored discounts are never changed.
// Completes exactly once, before construction returns.
class ManageDiscountsDB {
public:
    ManageDiscountsDB(const AppContext& context, const QJsonValue& discounts,
                      const QJsonValue& allDiscountIds, DiscountTable table,
                      const std::function<void(bool)>& completion);
    // The same as one step of a synchronisation's transaction.
    ManageDiscountsDB(SyncTransaction& sync, QJsonValue discounts, const QJsonValue& allDiscountIds,
                      DiscountTable table, const std::function<void(bool)>& completion);
};
