#pragma once

#include "LocalDBRequests.h"

#include <QList>
#include <QStringList>

#include <functional>

class SyncDatabase;

// A reference table that is inserted into, updated per changed record and stamped
// (merchants, stores).
struct ReferenceTable {
    QString key;
    QStringList compared;
    Statement selectAll;
    Statement insert;
    std::function<Statement(const QVariant& key)> update;
    QString stampName;
};

// Reads the table once, updates each changed record right after classifying it (one
// transaction each), then inserts the new ones in one batch; stamps after every write
// that counted, as long as nothing of the run failed. False when a request failed or a
// write counted nothing; a failed update does not stop the later writes.
bool mergeReferenceSection(SyncDatabase& db, const QList<QVariantMap>& records, const ReferenceTable& table);
