// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SqliteFile.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

// The kinds of record the server keeps; each is keyed by one integer field.
enum class Kind {
    DiscountTypes,
    Merchants,
    Stores,
    Products,
    MassDiscounts,
    PersonalDiscounts,
    History,
    Members,
    Devices
};

QString kindName(Kind kind);
std::optional<Kind> kindFromName(const QString& name);
QString keyField(Kind kind);
constexpr std::array<Kind, 9> allKinds{Kind::DiscountTypes, Kind::Merchants,     Kind::Stores,
                                       Kind::Products,      Kind::MassDiscounts, Kind::PersonalDiscounts,
                                       Kind::History,       Kind::Members,       Kind::Devices};

// A record with the time it last changed (Unix seconds; 0 for the sample data the server
// started from), so an update can send only what changed. Deletions are kept as marks, so
// they count as changes too.
struct StoredRecord {
    QJsonObject data;
    qint64 changedAt = 0;
    bool deleted = false;
};

// The server's state: every record in memory, each change written through to a plain
// SQLite file in the data folder. A fresh folder starts from the sample data.
class ServerStore {
public:
    // Opens or creates <dataDir>/kivora-server.db; seeds it from sampleJson when new.
    bool open(const QString& dataDir, const QByteArray& sampleJson, QString* error);

    const QMap<qint64, StoredRecord>& records(Kind kind) const { return _records[index(kind)]; }
    const StoredRecord* find(Kind kind, qint64 id) const;
    qint64 nextId(Kind kind) const;

    // Stores the record under the id held in its key field; false when it cannot be written.
    bool put(Kind kind, const QJsonObject& data, qint64 changedAt);
    // Many records in one transaction: all of them or none.
    bool putAll(Kind kind, const QList<QJsonObject>& records, qint64 changedAt);
    bool remove(Kind kind, qint64 id, qint64 changedAt);

private:
    static int index(Kind kind) { return static_cast<int>(kind); }
    bool write(Kind kind, qint64 id, const StoredRecord& record);
    bool seed(const QByteArray& sampleJson, QString* error);
    // False when the file cannot be read; *damaged names a record that is not readable.
    bool load(QString* damaged);

    SqliteFile _file;
    std::array<QMap<qint64, StoredRecord>, allKinds.size()> _records;
};
