// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

struct AppContext;
class SyncTransaction;

// Forgets what belongs to the member signed in before: the personal discounts and the
// purchases, with their table stamps. Needed on a change of account because an empty id
// list deletes nothing, so a new member without personal discounts or purchases would
// otherwise see the previous member's. The stamps go first: should a later delete fail,
// the next update asks for those tables whole. Completes once, before construction returns.
class DeleteMemberData {
public:
    DeleteMemberData(const AppContext& context, const std::function<void(bool)>& completion);
    // The same as one step of a sign-in's transaction.
    DeleteMemberData(SyncTransaction& sync, const std::function<void(bool)>& completion);
};
