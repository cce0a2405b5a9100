// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>

#include <functional>

struct AppContext;
class SyncTransaction;

// Merges the discount types section: new and changed types are written together in one
// batch that inserts or replaces by id; types missing from the section are kept.
// Completes exactly once, before construction returns.
class ManageDiscountTypesDB {
public:
    ManageDiscountTypesDB(const AppContext& context, const QJsonValue& discountTypes,
                          const std::function<void(bool)>& completion);
    // The same as one step of a synchronisation's transaction.
    ManageDiscountTypesDB(SyncTransaction& sync, const QJsonValue& discountTypes,
                          const std::function<void(bool)>& completion);
};
