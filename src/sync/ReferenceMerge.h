// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBRequests.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>

class SyncDatabase;

// A reference table that is inserted into, updated per changed record and stamped
// (merchants, stores).
struct ReferenceTable {
    QString key;
    QStringList compared;
    QStringList fields; // the insert's parameters
    Statement insert;
    std::function<Statement(const QVariant& key)> update;
    QString stampName;
};

// Classifies the records against the stored rows, updates each changed record right after
// classifying it (one transaction each), then inserts the new ones in one batch; stamps
// after every write that counted, as long as nothing of the run failed. False when a write
// failed or counted nothing; a failed update does not stop the later writes.
bool mergeReferenceSection(SyncDatabase& db, const QList<QJsonObject>& records, const QList<Row>& rows,
                           const ReferenceTable& table);
