#include "SyncDatabase.h"

SyncDatabase::SyncDatabase(const AppContext& context)
    : _db(context, [this](const QString&) { ++_errors; })
    , _opened(_errors == 0) {}

std::optional<QList<Row>> SyncDatabase::select(const Statement& query) {
    if (!_opened)
        return std::nullopt;
    std::optional<QList<Row>> result;
    _db.selectRequest(query, [&result](const RowList& rows) { result = rows.value_or(QList<Row>()); });
    return result;
}

std::optional<qint64> SyncDatabase::insert(const RecordList& source, const Statement& query) {
    if (!_opened)
        return std::nullopt;
    std::optional<qint64> result;
    _db.insertRequest(source, query, [&result](qint64 rowsAffected) { result = rowsAffected; });
    return result;
}

std::optional<qint64> SyncDatabase::remove(const Statement& query) {
    if (!_opened)
        return std::nullopt;
    std::optional<qint64> result;
    _db.deleteRequest(query, [&result](qint64 rowsAffected) { result = rowsAffected; });
    return result;
}

bool SyncDatabase::stamp(const QString& tableName) {
    if (!_opened)
        return false;
    const int before = _errors;
    _db.updateDBTblName(tableName);
    return _errors == before;
}
