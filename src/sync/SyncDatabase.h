#pragma once

#include "LocalDBRequests.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct AppContext;

// One operation's own connection, with each request's outcome returned rather than
// called back: every request completes before it returns, so a synchroniser reads as
// the list of its steps. A failed request gives nothing (the connection's error callback
// has been called); an absent row list comes back as an empty one.
class SyncDatabase {
public:
    explicit SyncDatabase(const AppContext& context);
    // Logs the rows this operation wrote, per table.
    ~SyncDatabase();

    bool isOpen() const { return _opened; }

    std::optional<QList<Row>> select(const Statement& query);
    std::optional<qint64> insert(const RecordList& source, const Statement& query);
    std::optional<qint64> remove(const Statement& query);
    bool stamp(const QString& tableName);

private:
    struct Written {
        qint64 inserted = 0;
        qint64 updated = 0;
        qint64 deleted = 0;
    };
    void count(const Statement& query, qint64 rows);

    QMap<QString, Written> _written;
    int _errors = 0;
    LocalDBRequests _db;
    bool _opened = false;
};
