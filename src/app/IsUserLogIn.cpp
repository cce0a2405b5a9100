// SPDX-License-Identifier: GPL-3.0-or-later
#include "IsUserLogIn.h"

#include "LocalDBQueries.h"
#include "LocalDBRequests.h"

IsUserLogIn::IsUserLogIn(const AppContext& context, std::function<void(bool)> setIsUserLogIn,
                         std::function<void()> callback) {
    bool hasUser = false;
    {
        LocalDBRequests requests(context, [this](const QString&) { _dbError = true; });
        if (!_dbError)
            requests.selectRequest(LocalDBQueries::selectUserDetailsShort(),
                                   [&hasUser](const RowList& rows) { hasUser = rows.has_value(); });
    }
    // A read that fails after a good open counts like a failed open: no member.
    if (setIsUserLogIn)
        setIsUserLogIn(hasUser && !_dbError);
    if (callback)
        callback();
}
