// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>

#include <functional>

struct AppContext;
class SyncTransaction;

// Stores the member's record. A record that carries both a pin and activated_on is a
// new sign-in and replaces the stored member whole; any other record updates the stored
// member (never its pin) when one of the compared fields changed.
// Completes exactly once, before construction returns.
class ManageUserDetailsDB {
public:
    ManageUserDetailsDB(const AppContext& context, const QJsonValue& userDetails,
                        const std::function<void(bool)>& completion);
    // The same as one step of a synchronisation's transaction.
    ManageUserDetailsDB(SyncTransaction& sync, const QJsonValue& userDetails,
                        const std::function<void(bool)>& completion);
};
