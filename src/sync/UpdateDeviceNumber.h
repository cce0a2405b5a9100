// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>

#include <functional>

struct AppContext;
class SyncTransaction;

// Stores the number that the server gave this installation (one record, or a list whose
// last record wins) in the app row. Completes exactly once, before construction returns.
class UpdateDeviceNumber {
public:
    UpdateDeviceNumber(const AppContext& context, const QJsonValue& deviceNumber,
                       const std::function<void(bool)>& completion);
    // The same as one step of a synchronisation's transaction.
    UpdateDeviceNumber(SyncTransaction& sync, const QJsonValue& deviceNumber,
                       const std::function<void(bool)>& completion);
};
