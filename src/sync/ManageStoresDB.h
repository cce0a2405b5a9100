// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>

#include <functional>

struct AppContext;
class SyncTransaction;

// Merges the stores section: updates changed stores, inserts new ones, stamps "stores".
// Stores that allStoresIds no longer lists are deleted only when the section holds
// records: an empty section deletes nothing. Completes exactly once, before construction returns.
class ManageStoresDB {
public:
    ManageStoresDB(const AppContext& context, const QJsonValue& stores, const QJsonValue& allStoresIds,
                   const std::function<void(bool)>& completion);
    // The same as one step of a synchronisation's transaction.
    ManageStoresDB(SyncTransaction& sync, const QJsonValue& stores, const QJsonValue& allStoresIds,
                   const std::function<void(bool)>& completion);
};
