// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncDatabase.h"

#include "KivoraLog.h"
#include "LocalDBQueries.h"

#include <QRegularExpression>

// Runs statements on one connection and turns its callbacks into return values. The constructor's
// error callback counts failures in _errors, which decides whether the connection opened and, in
// stamp(), whether a write worked. Requests check isOpen() first, and those that write rows pass
// their row count to count(), which files the table under _changed inside a transaction and under
// _kept outside one. begin() must come before commit(), which moves _changed into _kept and then
// runs the actions that whenKept() queued.
SyncDatabase::SyncDatabase(const AppContext& context)
    : _context(context)
    , _db(context, [this](const QString&) { ++_errors; })
    , _opened(_errors == 0) {}

SyncDatabase::~SyncDatabase() {
    if (_transaction)
        _db.rollbackTransaction();
    // The flag is still set only when no commit() was reached, so the counts are then logged as
    // rolled back.
    logWritten(!_transaction);
}

// The statement's verb and table from its text; the values are never looked at.
void SyncDatabase::count(const Statement& query, qint64 rows) {
    // "INSERT OR REPLACE INTO sales" gives the verb INSERT and the table sales; a statement of
    // another form does not match and is not counted.
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\s*(INSERT|REPLACE|UPDATE|DELETE)\\b(?:\\s+OR\\s+\\w+)?(?:\\s+INTO|\\s+FROM)?\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const bool logged = lcSync().isInfoEnabled();
    // With logging on, a statement that touched 0 rows goes on, so that its table still appears in
    // the log.
    if (rows <= 0 && !logged)
        return;
    const QRegularExpressionMatch match = pattern.match(query.text);
    if (!match.hasMatch())
        return;
    if (rows > 0)
        (_transaction ? _changed : _kept).insert(match.captured(2));
    if (!logged)
        return;
    Written& written = _written[match.captured(2)];
    // REPLACE has no counter of its own and falls through to inserted.
    const QString verb = match.captured(1).toUpper();
    (verb == QLatin1String("DELETE")   ? written.deleted
     : verb == QLatin1String("UPDATE") ? written.updated
                                       : written.inserted) += rows;
}

void SyncDatabase::logWritten(bool kept) {
    for (auto it = _written.cbegin(); it != _written.cend(); ++it)
        qCInfo(lcSync, "%s: %lld inserted, %lld updated, %lld deleted%s", qPrintable(it.key()), it->inserted,
               it->updated, it->deleted, kept ? "" : " (rolled back)");
    // Emptied so that the destructor does not log again what commit() has already logged.
    _written.clear();
}

bool SyncDatabase::isOpen() const {
    return _opened && (!_transaction || _db.inTransaction());
}

std::optional<QList<Row>> SyncDatabase::select(const Statement& query) {
    if (!isOpen())
        return std::nullopt;
    // Stays empty unless the callback runs, which is how the caller tells a failed request from
    // one that found no rows.
    std::optional<QList<Row>> result;
    _db.selectRequest(query, [&result](const RowList& rows) { result = rows.value_or(QList<Row>()); });
    return result;
}

bool SyncDatabase::selectEach(const Statement& query,
                              const std::function<void(const ColumnValues&)>& eachRow) {
    return isOpen() && _db.selectEach(query, eachRow);
}

std::optional<qint64> SyncDatabase::insert(const RecordList& source, const Statement& query) {
    if (!isOpen())
        return std::nullopt;
    std::optional<qint64> result;
    _db.insertRequest(source, query, [&result](qint64 rowsAffected) { result = rowsAffected; });
    if (result)
        count(query, *result);
    return result;
}

std::optional<qint64> SyncDatabase::insertRows(const QStringList& fields, const QList<QVariantList>& rows,
                                               const Statement& query) {
    if (!isOpen())
        return std::nullopt;
    std::optional<qint64> result;
    _db.insertRows(fields, rows, query, [&result](qint64 rowsAffected) { result = rowsAffected; });
    if (result)
        count(query, *result);
    return result;
}

std::optional<qint64> SyncDatabase::remove(const Statement& query) {
    if (!isOpen())
        return std::nullopt;
    std::optional<qint64> result;
    _db.deleteRequest(query, [&result](qint64 rowsAffected) { result = rowsAffected; });
    if (result)
        count(query, *result);
    return result;
}

bool SyncDatabase::stamp(const QString& tableName) {
    if (!isOpen())
        return false;
    // The stamping call's outcome is read from the error count: unchanged afterwards means that it
    // worked.
    const int before = _errors;
    if (_stampTime.isValid()) {
        _db.updateDBTblName(tableName, _stampTime);
        return _errors == before;
    }
    // No time the server confirmed: a local clock running ahead would skip what the server
    // changes until it catches up. The table keeps its stamp (fetching again what is stored
    // is harmless: the merges are keyed), and a table never stamped asks for everything.
    const auto stamps = select(LocalDBQueries::selectTblLastUpdate());
    if (!stamps)
        return false;
    for (const Row& row : *stamps)
        if (row.value(QStringLiteral("db_tbl_name")).toString() == tableName)
            return true;
    _db.updateDBTblName(tableName, QDateTime::fromSecsSinceEpoch(0));
    return _errors == before;
}

void SyncDatabase::whenKept(std::function<void()> action) {
    if (_transaction)
        _afterCommit.append(std::move(action));
    else if (action)
        action();
}

bool SyncDatabase::begin(const QDateTime& stampTime) {
    if (!_opened || _transaction || !_db.beginTransaction())
        return false;
    _transaction = true;
    _stampTime = stampTime;
    return true;
}

bool SyncDatabase::commit() {
    if (!isOpen() || !_transaction)
        return false;
    // Cleared before the actions below run, so that a whenKept() called from one of them runs at
    // once instead of joining a queue that nobody would empty.
    _transaction = false;
    if (!_db.commitTransaction()) {
        _afterCommit.clear();
        _changed.clear();
        logWritten(false);
        return false;
    }
    // Added to the tables already kept, while the exchange leaves _changed empty.
    _kept.unite(std::exchange(_changed, {}));
    logWritten(true);
    // Moved out first, so the loop walks a list that the actions cannot alter.
    const QList<std::function<void()>> actions = std::exchange(_afterCommit, {});
    for (const auto& action : actions) {
        if (action)
            action();
    }
    return true;
}
