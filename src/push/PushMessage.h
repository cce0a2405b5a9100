// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QVariantMap>

#include <optional>

// A push message as the home view routes it: the component list (the discount table,
// "mass_discounts" or "personal_discounts", and "DETAIL" when a discount is to be shown) and
// the detail record (discounts_db, discount_id, merchant_item_id, each a text when present).
struct PushMessage {
    QStringList components;
    QVariantMap detail;
};

// Parses a message text such as "a:personal_discounts;DETAIL,b:120;55". Pieces are separated
// by ","; of each piece only the field between its first and second ":" counts. The first
// piece gives the component list (and discounts_db when it names "DETAIL" after a ";"), every
// further piece discount_id and merchant_item_id (the latter only after a ";"), the last one
// winning. A piece without ":" makes the whole message unusable: nothing is returned.
std::optional<PushMessage> splitString(const QString& text);
