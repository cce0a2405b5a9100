#pragma once

#include "LocalDBRequests.h"
#include "RecordRules.h"

#include <QJsonValue>
#include <QStringList>

#include <functional>

class SyncDatabase;

// A section whose records name a merchant's item (discounts, purchases): stored records
// are never changed, only deleted when the id list drops them and added when new, with
// the item mapped to the local product.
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
};

// The section's records are let go once read, so a section moved in is freed before the writes.
bool mergeItemSection(SyncDatabase& db, ItemSection section);
