// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>

#include <functional>

struct AppContext;
class SyncTransaction;

// Merges the member's purchases: deletes those that allSalesIds no longer names, inserts
// the new ones with their items mapped to local products, and stamps "history" when it
// inserted. Stored purchases are never changed. Completes exactly once, before
// construction returns.
class ManageHistoryDB {
public:
    ManageHistoryDB(const AppContext& context, const QJsonValue& history, const QJsonValue& allSalesIds,
                    const std::function<void(bool)>& completion);
    // The same as one step of a synchronisation's transaction.
    ManageHistoryDB(SyncTransaction& sync, QJsonValue history, const QJsonValue& allSalesIds,
                    const std::function<void(bool)>& completion);
};
