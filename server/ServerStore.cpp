// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Keeps each record twice: in one map per kind, which answers reads, and as a row of one SQLite
// table, which outlasts the process. open() has to succeed first: it creates the tables, seeds a
// file that has no seeded mark, then loads the rows into the maps. After that a change goes to the
// file first and reaches the map only once the file has taken it, so a failed write leaves memory
// as it was. The table of kinds ties each enumerator to its stored name and to the JSON field
// holding its id.
struct KindInfo {
    Kind kind;
    const char* name;
    const char* key;
};

// The name is both the value of the kind column and the key of that kind's array in the sample
// data. Renaming one would strand rows already stored, since load() skips names it does not know.
// A new kind needs a row here and an entry in allKinds, whose size is also the number of maps.
constexpr KindInfo kindInfo[] = {
    {Kind::DiscountTypes, "discount_types", "id"},
    {Kind::Merchants, "merchants", "merchant_id"},
    {Kind::Stores, "stores", "store_id"},
    {Kind::Products, "products", "merchant_item_id"},
    {Kind::MassDiscounts, "mass_discounts", "discount_id"},
    {Kind::PersonalDiscounts, "personal_discounts", "discount_id"},
    {Kind::History, "history", "sale_id"},
    {Kind::Members, "members", "user_id"},
    {Kind::Devices, "devices", "device_number"},
};

// The server's own statements, all of them.
constexpr const char* createRecords =
    "CREATE TABLE IF NOT EXISTS records (kind TEXT NOT NULL, id INTEGER NOT NULL, "
    "data TEXT NOT NULL, changed_at INTEGER NOT NULL, deleted INTEGER NOT NULL, "
    "PRIMARY KEY (kind, id))";
constexpr const char* createMeta = "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY, value TEXT)";
// Only the presence of this row counts; its value, the time of seeding, is not read.
constexpr const char* selectSeeded = "SELECT value FROM meta WHERE name = 'seeded'";
constexpr const char* insertSeeded = "INSERT OR REPLACE INTO meta (name, value) VALUES ('seeded', ?)";
// The primary key is (kind, id), so writing a pair again replaces the old row, its deletion mark
// included.
constexpr const char* replaceRecord =
    "INSERT OR REPLACE INTO records (kind, id, data, changed_at, deleted) VALUES (?, ?, ?, ?, ?)";
constexpr const char* selectRecords = "SELECT kind, id, data, changed_at, deleted FROM records";

std::optional<qint64> integerId(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Up to 9e15, just under 2^53, a double holds every whole number exactly, so the cast below
    // loses nothing. 12 passes; 12.5 does not, and the text "12" was already turned away above.
    if (number != std::floor(number) || std::abs(number) > 9e15)
        return std::nullopt;
    return static_cast<qint64>(number);
}

} // namespace

QString kindName(Kind kind) {
    for (const KindInfo& info : kindInfo) {
        if (info.kind == kind)
            return QLatin1String(info.name);
    }
    return {};
}

// The match is exact and case-sensitive; load() takes no value to mean a row to skip.
std::optional<Kind> kindFromName(const QString& name) {
    for (const KindInfo& info : kindInfo) {
        if (name == QLatin1String(info.name))
            return info.kind;
    }
    return std::nullopt;
}

QString keyField(Kind kind) {
    for (const KindInfo& info : kindInfo) {
        if (info.kind == kind)
            return QLatin1String(info.key);
    }
    return {};
}

bool ServerStore::open(const QString& dataDir, const QByteArray& sampleJson, QString* error) {
    if (!QDir().mkpath(dataDir)) {
        *error = QStringLiteral("cannot create the data folder ") + dataDir;
        return false;
    }
    const QString path = QDir(dataDir).filePath(QStringLiteral("kivora-server.db"));
    // why is taken by value because a caller may pass *error itself, which is overwritten here.
    const auto failed = [&](QString why) {
        *error = path + QStringLiteral(": ") + why;
        return false;
    };
    // The chain stops at the first failure, so lastError() belongs to the step that failed.
    if (!_file.open(path) || !_file.run(createRecords) || !_file.run(createMeta))
        return failed(_file.lastError());
    // Every change is written through; a file that cannot take them would lose them all.
    if (_file.isReadOnly())
        return failed(QStringLiteral("cannot be written"));
    bool seeded = false;
    // The callback runs only if the row exists, so a file without the mark leaves seeded false.
    if (!_file.run(selectSeeded, {}, [&](const QVariantList&) { seeded = true; }))
        return failed(_file.lastError());
    if (!seeded && !seed(sampleJson, error))
        return failed(*error);
    QString damaged;
    // An empty damaged text means the query itself failed; otherwise it names the first record
    // that could not be parsed.
    if (!load(&damaged))
        return failed(damaged.isEmpty() ? _file.lastError() : damaged);
    return true;
}

bool ServerStore::seed(const QByteArray& sampleJson, QString* error) {
    const QJsonObject sample = QJsonDocument::fromJson(sampleJson).object();
    // Covers text that does not parse, a top level that is not an object, and an empty object.
    if (sample.isEmpty()) {
        *error = QStringLiteral("the sample data is not a JSON object");
        return false;
    }
    // One transaction: a crash while seeding leaves a file that seeds again.
    if (!_file.run("BEGIN")) {
        *error = _file.lastError();
        return false;
    }
    for (const Kind kind : allKinds) {
        // A kind the sample leaves out gives an empty array and simply starts with no records.
        const QJsonArray list = sample.value(kindName(kind)).toArray();
        for (const QJsonValue& item : list) {
            const std::optional<qint64> id = integerId(item.toObject().value(keyField(kind)));
            if (!id) {
                *error = QStringLiteral("a sample record of ") + kindName(kind) +
                         QStringLiteral(" has no integer key");
                _file.run("ROLLBACK");
                return false;
            }
            // Only the file is written here; open() calls load() afterwards, which fills the maps.
            if (!write(kind, *id, StoredRecord{item.toObject(), 0, false})) {
                *error = _file.lastError();
                _file.run("ROLLBACK");
                return false;
            }
        }
    }
    // The mark is part of the same transaction as the records, so it can exist only together with
    // all of them.
    if (!_file.run(insertSeeded, {QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}) ||
        !_file.run("COMMIT")) {
        *error = _file.lastError();
        _file.run("ROLLBACK");
        return false;
    }
    return true;
}

bool ServerStore::load(QString* damaged) {
    for (auto& map : _records)
        map.clear();
    const bool read = _file.run(selectRecords, {}, [this, damaged](const QVariantList& row) {
        const std::optional<Kind> kind = kindFromName(row.at(0).toString());
        // run() offers no way to stop early, so after the first damaged record the remaining rows
        // are passed over.
        if (!kind || !damaged->isEmpty())
            return;
        StoredRecord record;
        const QJsonDocument data = QJsonDocument::fromJson(row.at(2).toString().toUtf8());
        if (!data.isObject()) {
            *damaged = QStringLiteral("damaged record ") + row.at(1).toString() + QStringLiteral(" of ") +
                       row.at(0).toString();
            return;
        }
        record.data = data.object();
        record.changedAt = row.at(3).toLongLong();
        record.deleted = row.at(4).toLongLong() != 0;
        _records[index(*kind)].insert(row.at(1).toLongLong(), record);
    });
    return read && damaged->isEmpty();
}

// Returns deleted records too, so the caller has to look at the mark. The pointer leads into the
// map and should not be kept across a change to the store.
const StoredRecord* ServerStore::find(Kind kind, qint64 id) const {
    const auto& map = _records[index(kind)];
    const auto it = map.constFind(id);
    return it == map.constEnd() ? nullptr : &it.value();
}

// Deleted records stay in the map, so their ids are not given out again: with 1, 2 and a deleted 5
// the next is 6. Nothing is reserved; two calls without a put() between them give the same id.
qint64 ServerStore::nextId(Kind kind) const {
    const auto& map = _records[index(kind)];
    return map.isEmpty() ? 1 : map.lastKey() + 1;
}

// Touches the file alone; the caller updates the map once this has succeeded.
bool ServerStore::write(Kind kind, qint64 id, const StoredRecord& record) {
    const QString json = QString::fromUtf8(QJsonDocument(record.data).toJson(QJsonDocument::Compact));
    return _file.run(replaceRecord,
                     {kindName(kind), QVariant::fromValue(id), json, QVariant::fromValue(record.changedAt),
                      QVariant::fromValue<qint64>(record.deleted)});
}

// Also false when the key field holds no whole number. Putting an id that was removed brings it
// back, since the new record carries no deletion mark.
bool ServerStore::put(Kind kind, const QJsonObject& data, qint64 changedAt) {
    const std::optional<qint64> id = integerId(data.value(keyField(kind)));
    if (!id)
        return false;
    const StoredRecord record{data, changedAt, false};
    if (!write(kind, *id, record))
        return false;
    _records[index(kind)].insert(*id, record);
    return true;
}

bool ServerStore::putAll(Kind kind, const QList<QJsonObject>& records, qint64 changedAt) {
    // Every id is checked before the transaction begins, so one bad record turns the whole list
    // away with nothing to roll back.
    QList<std::pair<qint64, StoredRecord>> written;
    written.reserve(records.size());
    for (const QJsonObject& data : records) {
        const std::optional<qint64> id = integerId(data.value(keyField(kind)));
        if (!id)
            return false;
        written.append({*id, StoredRecord{data, changedAt, false}});
    }
    if (!_file.run("BEGIN"))
        return false;
    for (const auto& [id, record] : std::as_const(written)) {
        if (!write(kind, id, record)) {
            _file.run("ROLLBACK");
            return false;
        }
    }
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail; the
    // rollback closes it.
    if (!_file.run("COMMIT")) {
        _file.run("ROLLBACK");
        return false;
    }
    // Runs in the same order as the writes, so for an id given twice the later record wins in both
    // the file and the map.
    for (const auto& [id, record] : std::as_const(written))
        _records[index(kind)].insert(id, record);
    return true;
}

// Keeps the row and its data and sets only the mark and the time. An unknown id gives false;
// removing a deleted record again succeeds and moves its time.
bool ServerStore::remove(Kind kind, qint64 id, qint64 changedAt) {
    auto& map = _records[index(kind)];
    const auto it = map.find(id);
    if (it == map.end())
        return false;
    // A copy, so the map still holds the old state if the write fails.
    StoredRecord record = it.value();
    record.deleted = true;
    record.changedAt = changedAt;
    if (!write(kind, id, record))
        return false;
    it.value() = record;
    return true;
}
