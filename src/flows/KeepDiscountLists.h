// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"
#include "ListChanges.h"

// After a committed synchronisation, on the interface thread: the discount lists it changed
// are kept again (GetLocalDBDiscounts::keepChanged) in a run of their own on the worker, once
// the synchronisation's outcome has been handed over, so that neither its caller nor the
// screens' reads after it wait for the keeping; the next start finds the lists kept. A list
// whose keeping gave way to another connection's write is tried again a few times, later. A
// worker that is being stopped keeps nothing more. Without a worker, kept here and now, once.
namespace KeepDiscountLists {
void after(const AppContext& context, const ListChanges& changes);
}
