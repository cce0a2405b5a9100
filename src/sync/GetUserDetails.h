// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariantMap>

#include <functional>

struct AppContext;

// The stored member's credentials as the change of account sends them: old_phone_number
// and old_pin. An empty map when no member is stored or the database fails; a credential
// stored as null is left out. Delivers once, before construction returns.
class GetUserDetails {
public:
    GetUserDetails(const AppContext& context, const std::function<void(const QVariantMap&)>& callback);
};
