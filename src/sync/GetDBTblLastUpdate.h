// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariantMap>

#include <functional>

struct AppContext;

// The table stamps as request fields: "<table>_last_update" -> Unix seconds. An empty map
// when nothing is stamped or the database fails. Delivers once, before construction returns.
class GetDBTblLastUpdate {
public:
    GetDBTblLastUpdate(const AppContext& context, const std::function<void(const QVariantMap&)>& callback);
};
