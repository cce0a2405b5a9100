// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

struct AppContext;

// The start-up check whether a member is stored: reads the member record and writes the
// answer through setIsUserLogIn (true when the record exists; false when it does not
// or the database cannot be opened or read), then calls callback. Completes before
// construction returns; nothing needs to keep the object.
class IsUserLogIn {
public:
    IsUserLogIn(const AppContext& context, std::function<void(bool)> setIsUserLogIn,
                std::function<void()> callback);

    bool dbError() const { return _dbError; }

private:
    bool _dbError = false;
};
