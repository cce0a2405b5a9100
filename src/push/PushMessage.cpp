// SPDX-License-Identifier: GPL-3.0-or-later
#include "PushMessage.h"

namespace {

// The text between the first and second separator, or up to the end.
QString secondField(const QString& text, QChar separator) {
    // Empty when the separator does not occur; with ":" the text "b:120;55:x" gives "120;55".
    return text.section(separator, 1, 1);
}

} // namespace

std::optional<PushMessage> splitString(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char(','));
    QStringList fields;
    for (const QString& piece : pieces) {
        if (!piece.contains(QLatin1Char(':')))
            return std::nullopt;
        fields.append(secondField(piece, QLatin1Char(':')));
    }

    PushMessage message;
    // split() returns at least one piece even for an empty text, and a piece without ":" has
    // already ended the call, so a first field exists here.
    const QString& first = fields.first();
    if (!first.contains(QLatin1Char(';'))) {
        message.components = {first};
    } else {
        const QString table = first.section(QLatin1Char(';'), 0, 0);
        message.components = {table, secondField(first, QLatin1Char(';'))};
        message.detail.insert(QStringLiteral("discounts_db"), table);
    }
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString& field = fields.at(i);
        // Each further piece overwrites the one before, including its missing part:
        // "a:t;DETAIL,b:120;55,c:7" ends with discount_id 7 and no merchant_item_id, so an item
        // never stays paired with another piece's discount.
        message.detail.insert(QStringLiteral("discount_id"), field.section(QLatin1Char(';'), 0, 0));
        if (field.contains(QLatin1Char(';')))
            message.detail.insert(QStringLiteral("merchant_item_id"), secondField(field, QLatin1Char(';')));
        else
            message.detail.remove(QStringLiteral("merchant_item_id"));
    }
    return message;
}
