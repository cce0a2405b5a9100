// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>

#include <functional>

struct AppContext;
class SyncTransaction;

// Merges the merchants section: deletes the merchants that allMerchantsIds no longer
// lists, updates changed names, inserts new merchants, stamps "merchants".
// Completes exactly once, before construction returns.
class ManageMerchantsDB {
public:
    ManageMerchantsDB(const AppContext& context, const QJsonValue& merchants,
                      const QJsonValue& allMerchantsIds, const std::function<void(bool)>& completion);
    // The same as one step of a synchronisation's transaction.
    ManageMerchantsDB(SyncTransaction& sync, const QJsonValue& merchants, const QJsonValue& allMerchantsIds,
                      const std::function<void(bool)>& completion);
};
