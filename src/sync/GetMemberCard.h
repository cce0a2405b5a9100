// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVariant>

#include <optional>

struct AppContext;

// What the member card prints, as stored: the values stay loosely typed, the card's rules
// decide their text.
struct MemberCardDetails {
    QVariant chipId;
    QVariant phoneNumber;
    QVariant firstName;
    QVariant lastName;
};

// The stored member's card details; all null when no member is stored, nothing when the
// database fails. One record: cheap enough for the interface thread.
class GetMemberCard {
public:
    static std::optional<MemberCardDetails> read(const AppContext& context);
};
