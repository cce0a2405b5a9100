#pragma once

#include "DiscountRow.h"
#include "LocalDBQueries.h"

#include <functional>

struct AppContext;

// The discounts of one table that are still valid today, newest first, each with the
// title its list shows. Delivers an absent list when the table is empty, an empty one
// when nothing is valid, and nothing at all when the database fails, so a list keeps
// what it shows. Delivers before construction returns.
class GetLocalDBDiscounts {
public:
    GetLocalDBDiscounts(const AppContext& context, DiscountTable table,
                        const std::function<void(DiscountList)>& callback);
};
