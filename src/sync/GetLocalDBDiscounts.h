// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DiscountRow.h"
#include "ListChanges.h"
#include "LocalDBQueries.h"

#include <functional>

struct AppContext;

// The discounts of one table that are still valid today, newest first, each with the
// title its list shows. Delivers an absent list when the table is empty, an empty one
// when nothing is valid, and nothing at all when the database fails, so a list keeps
// what it shows. Delivers before construction returns.
//
// Reads the list kept in the database (KeptDiscountList) when there is one, else from the
// tables; with Keeping::Kept a list read from the tables is kept for the next read, after
// it was delivered. Keeping writes: not for the interface thread.
class GetLocalDBDiscounts {
public:
    enum class Keeping { None, Kept };

    GetLocalDBDiscounts(const AppContext& context, DiscountTable table,
                        const std::function<void(DiscountList)>& callback, Keeping keeping = Keeping::None);

    // After a committed synchronisation, off the interface thread: keeps the discount lists it
    // changed again, so that the screens' reads after it and the next start find them kept.
    // Gives the lists whose keeping gave way to another connection's write (a picture's
    // record): those are not kept yet.
    static ListChanges keepChanged(const AppContext& context, const ListChanges& changes);

    // With Keeping::Kept: a list read from the tables was not kept.
    bool keepingFailed() const { return _keepingFailed; }

private:
    bool _keepingFailed = false;
};
