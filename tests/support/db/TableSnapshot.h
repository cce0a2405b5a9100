// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"

#include <QMap>
#include <QStringList>

// What a synchronisation leaves in the database, told so that two installations that
// synchronised the same server state compare equal: every row of the member's and the
// synchronised tables as a line of its values, sorted, with local product ids replaced
// by the product's merchant item id, and the names of the stamped tables (not their
// times). Pictures and the push registration are left out. Nothing when the database
// cannot be read.
namespace TableSnapshot {

using Snapshot = QMap<QString, QStringList>;

std::optional<Snapshot> take(const AppContext& context);

// The first difference, for a failure message; empty when equal.
QString difference(const Snapshot& actual, const Snapshot& expected);

} // namespace TableSnapshot
