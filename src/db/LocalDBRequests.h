// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Statement.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

struct AppContext;
struct sqlite3;
struct sqlite3_stmt;
namespace SqlCipher {
class Prepared;
}

using Row = QVariantMap;                   // result column name (or alias) -> value
using RowList = std::optional<QList<Row>>; // absent, never empty, when nothing matched
using RecordList = QList<QVariantMap>;     // input of a batch insert: field name -> value

// One result row of a running statement, read by column position (0 is the first column)
// by a reader that knows the statement's columns. Valid only while it is handed over.
class ColumnValues {
public:
    explicit ColumnValues(sqlite3_stmt* statement)
        : _statement(statement) {}
    int count() const;
    // As selectRequest gives it: qint64, double, QString, QByteArray or a null QVariant.
    QVariant value(int column) const;
    // The column's name (or alias).
    QString name(int column) const;

private:
    sqlite3_stmt* _statement;
};

// The one way to the encrypted local database: one connection per object, every
// request completing, callbacks included, before it returns.
class LocalDBRequests {
public:
    using ErrorCallback = std::function<void(const QString&)>;
    using RowsCallback = std::function<void(const RowList&)>;
    using CountCallback = std::function<void(qint64 rowsAffected)>;

    // Opens the working copy (copying the shipped file on the first run); a failure
    // reaches callbackError with "Error in DB" before construction returns. Every later
    // failure (any request on an object that failed to open, a statement whose inputs
    // could not be bound, an engine error) calls it again and no result callback.
    LocalDBRequests(const AppContext& context, ErrorCallback callbackError);
    ~LocalDBRequests();
    LocalDBRequests(const LocalDBRequests&) = delete;
    LocalDBRequests& operator=(const LocalDBRequests&) = delete;

    // The one way rows are read: each result row to eachRow while the statement runs, in
    // order; nothing is built but what the reader makes of the row. eachRow must not run
    // requests on this object. False (with the error callback called) on any failure,
    // possibly after some rows.
    bool selectEach(const Statement& query, const std::function<void(const ColumnValues&)>& eachRow);
    // The rows of selectEach as maps by column name (where two columns share a name, the later
    // one's value), for readers of a record or a few. Values come back as qint64, double,
    // QString or a null QVariant (QByteArray for a blob).
    void selectRequest(const Statement& query, RowsCallback callbackResult);
    // The one insert loop: one prepared statement, one transaction; on any failure everything
    // is rolled back, the error callback is called and callbackResult is not. Each record's
    // values come in the order of `fields`, field f binding parameter :f (a field without a
    // parameter is not used; a parameter without a field, or a value a record lacks, is
    // null; the statement's own values win); each field's parameter is looked up once for
    // the whole batch. The count is one per successful execution, whatever it changed.
    void insertRows(const QStringList& fields, const QList<QVariantList>& rows, const Statement& query,
                    CountCallback callbackResult);
    // The same with records as maps of field name to value (turned into insertRows' form).
    void insertRequest(const RecordList& source, const Statement& query, CountCallback callbackResult);
    // One write that gives way to another connection's: false, and nothing reported, when the
    // database is locked; false and reported on any other failure.
    bool writeUnlessLocked(const Statement& query);
    // Outside any transaction; the count is the number of rows the statement deleted.
    void deleteRequest(const Statement& query, CountCallback callbackResult);
    // Stamps the table's row of db_tbl_update with the current Unix time, rounded to the second.
    void updateDBTblName(const QString& dbName);
    // The same with the given time (the server's clock), rounded to the second.
    void updateDBTblName(const QString& dbName, const QDateTime& at);
    void closeLocalDBRequest();

    // One transaction around many requests (a whole synchronisation): every request above
    // then belongs to it, a batch insert as a savepoint of its own, and nothing is kept
    // before commitTransaction. Begun immediate, so no other writer slips in between.
    // False (with the error callback called) when the engine refuses.
    bool beginTransaction();
    // A read that may end in a write (deferred): while it reads, no other connection commits,
    // and its write, when another connection is writing, fails at once instead of waiting.
    bool beginReadTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    // False once the engine has ended a transaction on its own (after some failures it
    // rolls the whole transaction back), so a caller never goes on writing outside it.
    bool inTransaction() const;

    static constexpr const char* ERROR_TEXT = "Error in DB";

    // Why the storage failed the database, when it did: the working copy could not be made
    // (no storage folder, one that cannot be written, or not enough space), or a write found
    // the disk full or the file read-only.
    enum class StorageFault { None, NoSpace, NotWritable };
    StorageFault storageFault() const { return _storageFault; }

private:
    void reportError();
    bool endBatch(bool ok, bool insideTransaction);
    SqlCipher::Prepared prepare(const Statement& query, bool ready) const;

    const AppContext& _context;
    ErrorCallback _callbackError;
    sqlite3* _conn = nullptr;
    StorageFault _storageFault = StorageFault::None;
    qint64 _insertedRowsCount = 0;
};
