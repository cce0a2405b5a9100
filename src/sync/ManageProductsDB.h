// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>

#include <functional>

struct AppContext;
class SyncTransaction;

// Merges the products section. Stored products are never changed, only added and
// deleted. When allProductsIds names stored products, the pictures of every other
// product are cleaned up first, and those products are deleted once the clean-up ran
// through; a failed clean-up keeps them for a later run. Completes exactly once, before
// construction returns.
class ManageProductsDB {
public:
    ManageProductsDB(const AppContext& context, const QJsonValue& products, const QJsonValue& allProductsIds,
                     const std::function<void(bool)>& completion);
    // The same as one step of a synchronisation's transaction: the pictures' files go only
    // once the transaction is kept.
    ManageProductsDB(SyncTransaction& sync, QJsonValue products, const QJsonValue& allProductsIds,
                     const std::function<void(bool)>& completion);
};
