// SPDX-License-Identifier: GPL-3.0-or-later
#include "GetMemberCard.h"

#include "LocalDBQueries.h"
#include "SyncDatabase.h"

std::optional<MemberCardDetails> GetMemberCard::read(const AppContext& context) {
    SyncDatabase db(context);
    if (!db.isOpen())
        return std::nullopt;
    MemberCardDetails card;
    // chip_id, country_code, phone_number, first_name, last_name
    const bool ok = db.selectEach(LocalDBQueries::selectMemberCard(), [&card](const ColumnValues& columns) {
        card = {columns.value(0), columns.value(2), columns.value(3), columns.value(4)};
    });
    if (!ok)
        return std::nullopt;
    return card;
}
