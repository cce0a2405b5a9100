// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBRequests.h"
#include "RecordRules.h"

#include <QJsonValue>
#include <QStringList>

#include <functional>

class SyncDatabase;

// A section whose records name a merchant's item (discounts, purchases): stored records are
// deleted when the id list drops them and added when new, with the item mapped to the local
// product; with an update, a stored record whose compared fields changed is updated (a
// purchase has none: it stays as recorded).
struct ItemSection {
    QJsonValue records;
    QJsonValue ids;
    QString key;
    QStringList fields;       // the insert's parameters, product_id among them
    RecordRules::Rules rules; // of the server's records, merchant_item_id among them
    std::function<Statement(const QVariantList& ids)> deleteUnlisted;
    Statement selectKeys;
    Statement insert;
    QString stampName;
    QStringList compared; // stored columns an update may change, the product not among them
    Statement selectCompared;
    std::function<Statement(const QVariant& key)> update;
};

// The section's records are let go once read, so a section moved in is freed before the writes.
bool mergeItemSection(SyncDatabase& db, ItemSection section);
