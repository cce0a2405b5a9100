// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalDBRequests.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

struct AppContext;

// One operation's own connection, with each request's outcome returned rather than
// called back: every request completes before it returns, so a synchroniser reads as
// the list of its steps. A failed request gives nothing (the connection's error callback
// has been called); an absent row list comes back as an empty one.
//
// Alone, each request is its own unit, as the synchronisers' rules have it. Inside a
// SyncTransaction every request belongs to the one transaction, stamps carry its time, and
// what may only happen once the rows are kept (removing picture files) waits for the commit.
class SyncDatabase {
public:
    explicit SyncDatabase(const AppContext& context);
    // Logs the rows written, per table.
    ~SyncDatabase();
    SyncDatabase(const SyncDatabase&) = delete;
    SyncDatabase& operator=(const SyncDatabase&) = delete;

    const AppContext& context() const { return _context; }
    // Open, and inside a transaction still in it: after the engine has ended a transaction
    // on its own, no request runs any more.
    bool isOpen() const;

    std::optional<QList<Row>> select(const Statement& query);
    // Each row to eachRow as the statement runs (LocalDBRequests::selectEach); false on failure.
    bool selectEach(const Statement& query, const std::function<void(const ColumnValues&)>& eachRow);
    std::optional<qint64> insert(const RecordList& source, const Statement& query);
    // Records as values in the order of fields (LocalDBRequests::insertRows).
    std::optional<qint64> insertRows(const QStringList& fields, const QList<QVariantList>& rows,
                                     const Statement& query);
    std::optional<qint64> remove(const Statement& query);
    // Stamps the table with the run's server time; without one the table keeps its stamp.
    bool stamp(const QString& tableName);

    // The connection itself, for operations of other layers that run on it.
    LocalDBRequests& requests() { return _db; }
    // Runs at once outside a transaction, after a successful commit inside one, never when
    // it is rolled back.
    void whenKept(std::function<void()> action);

    // The tables whose rows the kept requests inserted, replaced, updated or deleted (the
    // stamps not included): outside a transaction so far, inside one once it is committed,
    // nothing after a rollback.
    QSet<QString> changedTables() const { return _kept; }

private:
    struct Written {
        qint64 inserted = 0;
        qint64 updated = 0;
        qint64 deleted = 0;
    };
    void count(const Statement& query, qint64 rows);
    void logWritten(bool kept);

    QMap<QString, Written> _written;
    QSet<QString> _changed;
    QSet<QString> _kept;
    friend class SyncTransaction;
    bool begin(const QDateTime& stampTime);
    bool commit();

    const AppContext& _context;
    int _errors = 0;
    LocalDBRequests _db;
    bool _opened = false;
    bool _transaction = false;
    QDateTime _stampTime;
    QList<std::function<void()>> _afterCommit;
};
