// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerStore.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <optional>

// The day that anchors the sample data's dates; read at every reply.
using DayClock = std::function<QDate()>;

// Builds the sections of a reply from the store: each record carries exactly the fields the
// client binds, dates resolved to ISO texts, id lists as comma-separated text.
class ReplySections {
public:
    // today anchors the sample data's dates, which are stored as offsets in days.
    ReplySections(const ServerStore& store, DayClock today)
        : _store(store)
        , _today(std::move(today)) {}

    // The live records of a kind changed at or after since; owner limits them to one member.
    QJsonArray list(Kind kind, qint64 since = 0, std::optional<qint64> owner = std::nullopt) const;
    // Whether any record of the kind, deleted ones included, changed at or after since.
    bool changedSince(Kind kind, qint64 since) const;
    // The ids of every live record of the kind, e.g. "3,5,8"; "0" when there is none.
    QString ids(Kind kind, std::optional<qint64> owner = std::nullopt) const;

    QJsonObject userDetails(const QJsonObject& member) const;
    // The member's record for an update: without pin and activation date.
    QJsonObject userDetailsForUpdate(const QJsonObject& member) const;

    QJsonObject record(Kind kind, const QJsonObject& data) const;

private:
    bool belongs(const StoredRecord& record, std::optional<qint64> owner) const;
    QJsonValue createdAt(const QJsonObject& data) const;
    QJsonValue endDate(const QJsonObject& data) const;

    const ServerStore& _store;
    DayClock _today;
};
