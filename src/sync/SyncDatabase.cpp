#include "SyncDatabase.h"

#include "KivoraLog.h"

#include <QRegularExpression>

SyncDatabase::SyncDatabase(const AppContext& context)
    : _db(context, [this](const QString&) { ++_errors; })
    , _opened(_errors == 0) {}

SyncDatabase::~SyncDatabase() {
    for (auto it = _written.cbegin(); it != _written.cend(); ++it)
        qCInfo(lcSync, "%s: %lld inserted, %lld updated, %lld deleted", qPrintable(it.key()), it->inserted,
               it->updated, it->deleted);
}

// The statement's verb and table from its text; the values are never looked at.
void SyncDatabase::count(const Statement& query, qint64 rows) {
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\s*(INSERT|REPLACE|UPDATE|DELETE)\\b(?:\\s+OR\\s+\\w+)?(?:\\s+INTO|\\s+FROM)?\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(query.text);
    if (!match.hasMatch() || !lcSync().isInfoEnabled())
        return;
    Written& written = _written[match.captured(2)];
    const QString verb = match.captured(1).toUpper();
    (verb == QLatin1String("DELETE")   ? written.deleted
     : verb == QLatin1String("UPDATE") ? written.updated
                                       : written.inserted) += rows;
}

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
    if (result)
        count(query, *result);
    return result;
}

std::optional<qint64> SyncDatabase::remove(const Statement& query) {
    if (!_opened)
        return std::nullopt;
    std::optional<qint64> result;
    _db.deleteRequest(query, [&result](qint64 rowsAffected) { result = rowsAffected; });
    if (result)
        count(query, *result);
    return result;
}

bool SyncDatabase::stamp(const QString& tableName) {
    if (!_opened)
        return false;
    const int before = _errors;
    _db.updateDBTblName(tableName);
    return _errors == before;
}
