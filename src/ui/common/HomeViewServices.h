// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>

#include <functional>

// What the home view asks of the rest of the client. Each operation calls its completion
// once, now or later, on the user-interface thread. Members left empty are skipped; a
// missing completion-taking operation counts as an immediate, unsuccessful answer.
struct HomeViewServices {
    // The login-state check (IsUserLogIn): sets isUserLogIn, then calls back.
    std::function<void(std::function<void()>)> checkUserLogIn;
    // The start-up decision (AppMain): (hasUser, databaseError).
    std::function<void(std::function<void(bool, bool)>)> runStartupDecision;
    // The catalogue download without a member (NoUserData): true on success.
    std::function<void(std::function<void(bool)>)> downloadPublicCatalogue;

    // Push: whether a message has already been received in this run; registration with the
    // server; listening for messages.
    std::function<bool()> pushNotificationReceived;
    std::function<void()> registerForPushNotification;
    std::function<void()> receivePushNotification;

    // Today on the client's clock: a discount list read on an earlier day reads again, since
    // discounts that ended meanwhile leave it. Without it the day never changes.
    std::function<QDate()> today;
};
