#pragma once

#include <QJsonValue>

#include <functional>

struct AppContext;

// Merges the products section. Stored products are never changed, only added and
// deleted. When allProductsIds names stored products, the pictures of every other
// product are cleaned up first, and those products are deleted once the clean-up ran
// through; a failed clean-up keeps them for a later run. Completes exactly once, before
// construction returns.
class ManageProductsDB {
public:
    ManageProductsDB(const AppContext& context, const QJsonValue& products, const QJsonValue& allProductsIds,
                     const std::function<void(bool)>& completion);
};
