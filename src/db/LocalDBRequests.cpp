// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalDBRequests.h"

#include "AppContext.h"
#include "DatabaseFile.h"
#include "DatabaseKey.h"
#include "KivoraLog.h"
#include "LocalDBQueries.h"
#include "OwnerOnly.h"
#include "SqlCipher.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace {

// Copies the shipped file into place through a temporary file, so a failed copy never
// leaves a half-written working copy behind (and the copy is writable whatever the
// shipped file's permissions are).
bool copyFile(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly) || !OwnerOnly::restrict(target))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            target.cancelWriting();
            break;
        }
    }
    return target.commit();
}

// The file to open: the working copy, made from the shipped copy on the first run. The
// shipped copy is only ever read to be copied: opened as a database it would become the
// member's, for every later storage of the installation. Nothing when there is no shipped
// copy or the working copy cannot be made (*storage says why).
QString chooseFile(const StoragePaths& paths, LocalDBRequests::StorageFault* storage) {
    if (paths.applicationDir.isEmpty())
        return {};
    const QString shipped = QDir(paths.applicationDir).filePath(DatabaseFile::name());
    if (!QFileInfo(shipped).isFile())
        return {};
    *storage = LocalDBRequests::StorageFault::NotWritable;
    if (paths.storageDir.isEmpty())
        return {};
    const QString working = QDir(paths.storageDir).filePath(DatabaseFile::name());
    const QFileInfo found(working);
    if (found.isFile()) {
        *storage = LocalDBRequests::StorageFault::None;
        // A copy made by an older version may be readable by others.
        OwnerOnly::restrictFound(found);
        return working;
    }
    if (OwnerOnly::makeFolder(paths.storageDir) && copyFile(shipped, working)) {
        *storage = LocalDBRequests::StorageFault::None;
        return working;
    }
    const QStorageInfo volume(
        QFileInfo(paths.storageDir).exists() ? paths.storageDir : QFileInfo(paths.storageDir).absolutePath());
    if (volume.isValid() && volume.bytesAvailable() >= 0 &&
        volume.bytesAvailable() < QFileInfo(shipped).size() * 2)
        *storage = LocalDBRequests::StorageFault::NoSpace;
    return {};
}

// Binds values with their types. Texts are encoded into buffers kept per parameter that
// outlive the execution, so a batch of thousands of records allocates next to nothing.
class Binder {
public:
    explicit Binder(sqlite3_stmt* statement)
        : _statement(statement) {}

    bool bind(int index, const QVariant& value) {
        if (value.isNull())
            return sqlite3_bind_null(_statement, index) == SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::Bool:
            return bindInteger(index, *static_cast<const bool*>(value.constData()) ? 1 : 0);
        case QMetaType::Int:
            return bindInteger(index, *static_cast<const int*>(value.constData()));
        case QMetaType::LongLong:
            return bindInteger(index, *static_cast<const qlonglong*>(value.constData()));
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return bindInteger(index, value.toLongLong());
        case QMetaType::ULongLong: {
            const qulonglong number = value.toULongLong();
            if (number > qulonglong(std::numeric_limits<qint64>::max()))
                return false;
            return bindInteger(index, qint64(number));
        }
        case QMetaType::Double:
            return sqlite3_bind_double(_statement, index, *static_cast<const double*>(value.constData())) ==
                   SQLITE_OK;
        case QMetaType::Float:
            return sqlite3_bind_double(_statement, index, value.toDouble()) == SQLITE_OK;
        case QMetaType::QString:
            return bindText(index, *static_cast<const QString*>(value.constData()));
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return sqlite3_bind_blob64(_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
        }
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return bindText(index, value.toString());
        case QMetaType::QJsonValue:
            return bind(index, value.toJsonValue().toVariant());
        default:
            // Lists, maps and other shapes have no column value: the execution fails.
            return false;
        }
    }

    bool bindNamed(const QString& name, const QVariant& value) {
        const int index = sqlite3_bind_parameter_index(_statement, name.toUtf8().constData());
        // A value the statement has no parameter for is not used.
        return index == 0 || bind(index, value);
    }

    bool bindAll(const QVariantMap& bound) {
        for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
            if (!bindNamed(it.key(), it.value()))
                return false;
        }
        return true;
    }

private:
    bool bindInteger(int index, qint64 value) {
        return sqlite3_bind_int64(_statement, index, value) == SQLITE_OK;
    }

    bool bindText(int index, QStringView text) {
        if (index >= int(_buffers.size()))
            _buffers.resize(size_t(index) + 1);
        std::vector<char>& buffer = _buffers[size_t(index)];
        buffer.resize(size_t(_encoder.requiredSpace(text.size())) + 1);
        char* end = _encoder.appendToBuffer(buffer.data(), text);
        return sqlite3_bind_text64(_statement, index, buffer.data(), sqlite3_uint64(end - buffer.data()),
                                   SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
    }

    sqlite3_stmt* _statement;
    QStringEncoder _encoder{QStringEncoder::Utf8};
    std::vector<std::vector<char>> _buffers;
};

QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                              sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default:
        return QVariant();
    }
}

} // namespace

int ColumnValues::count() const {
    return sqlite3_column_count(_statement);
}

QVariant ColumnValues::value(int column) const {
    return columnValue(_statement, column);
}

QString ColumnValues::name(int column) const {
    return QString::fromUtf8(sqlite3_column_name(_statement, column));
}

namespace {

struct Column {
    QString name;
    int index;
};

// The result columns in the order of their names, each name once: where two columns share
// a name, the later one gives the value, as inserting the columns in turn would.
QList<Column> columnsByName(const ColumnValues& values) {
    QList<Column> columns;
    const int count = values.count();
    columns.reserve(count);
    for (int c = 0; c < count; ++c)
        columns.append({values.name(c), c});
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column& a, const Column& b) { return a.name < b.name; });
    const auto last = std::unique(columns.rbegin(), columns.rend(),
                                  [](const Column& a, const Column& b) { return a.name == b.name; });
    columns.erase(columns.begin(), last.base());
    return columns;
}

// The temporary id tables of one statement, dropped again when the request is over.
class IdTables {
public:
    IdTables(sqlite3* connection, const QMap<QString, QList<qint64>>& tables)
        : _connection(connection) {
        static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
        for (auto it = tables.cbegin(); it != tables.cend() && _ok; ++it) {
            _ok = plainName.match(it.key()).hasMatch() && fill(it.key().toLatin1(), it.value());
        }
    }
    ~IdTables() {
        for (const QByteArray& name : std::as_const(_made))
            SqlCipher::exec(_connection, QByteArray("DROP TABLE IF EXISTS temp." + name).constData());
    }
    IdTables(const IdTables&) = delete;
    IdTables& operator=(const IdTables&) = delete;

    bool ok() const { return _ok; }

private:
    // One transaction of the temporary database for the whole fill: a statement per id
    // in autocommit mode costs several times the insert itself. The ids are the table's
    // rowids, so "IN (SELECT value ...)" looks them up directly instead of first building
    // an index over them; a repeated id is the same member of the list.
    bool fill(const QByteArray& name, const QList<qint64>& ids) {
        if (!SqlCipher::exec(_connection, "SAVEPOINT kivora_id_table"))
            return false;
        const bool filled = fillTable(name, ids);
        if (!filled)
            SqlCipher::exec(_connection, "ROLLBACK TO kivora_id_table");
        return SqlCipher::exec(_connection, "RELEASE kivora_id_table") && filled;
    }

    bool fillTable(const QByteArray& name, const QList<qint64>& ids) {
        _made.append(name);
        if (!SqlCipher::exec(_connection, QByteArray("CREATE TEMP TABLE IF NOT EXISTS " + name +
                                                     " (value INTEGER PRIMARY KEY)")
                                              .constData()) ||
            !SqlCipher::exec(_connection, QByteArray("DELETE FROM temp." + name).constData()))
            return false;
        // Many rows per execution: the engine's cost is mostly per execution, not per row.
        std::unique_ptr<SqlCipher::Prepared> insert;
        qsizetype preparedRows = 0;
        for (qsizetype done = 0; done < ids.size();) {
            const qsizetype rows = std::min(ROWS_PER_INSERT, ids.size() - done);
            if (rows != preparedRows) {
                QByteArray sql = "INSERT OR IGNORE INTO temp." + name + " (value) VALUES (?)";
                for (qsizetype i = 1; i < rows; ++i)
                    sql += ",(?)";
                insert = std::make_unique<SqlCipher::Prepared>(_connection, sql);
                preparedRows = rows;
            }
            sqlite3_stmt* handle = insert->get();
            if (!handle)
                return false;
            sqlite3_reset(handle);
            for (qsizetype i = 0; i < rows; ++i, ++done) {
                if (sqlite3_bind_int64(handle, int(i + 1), ids.at(done)) != SQLITE_OK)
                    return false;
            }
            if (sqlite3_step(handle) != SQLITE_DONE)
                return false;
        }
        return true;
    }

    static constexpr qsizetype ROWS_PER_INSERT = 250; // within the engine's 999 parameters
    sqlite3* _connection;
    QList<QByteArray> _made;
    bool _ok = true;
};

// A working copy made from an older shipped file gets the schema of the current one, once per
// change. A failure leaves the file as it was; the next opening tries again.
void upgradeSchema(sqlite3* connection) {
    const std::pair<Statement, Statement> upgrades[] = {
        {LocalDBQueries::selectProductsWithoutAutoincrement(),
         LocalDBQueries::rebuildProductsWithAutoincrement()},
        {LocalDBQueries::selectImagesWithoutUniqueKey(), LocalDBQueries::makeImagesUnique()},
    };
    for (const auto& pair : upgrades) {
        const Statement& upgrade = pair.second;
        // Named, not a structured binding: clang 14 cannot capture those.
        const auto needed = [connection, &check = pair.first] {
            SqlCipher::Prepared statement(connection, check.text.toUtf8());
            return statement && sqlite3_step(statement.get()) == SQLITE_ROW &&
                   sqlite3_column_int64(statement.get(), 0) > 0;
        };
        if (!needed())
            continue;
        // Immediate: of two connections opening at once, one upgrades and the other sees it done.
        if (!SqlCipher::exec(connection, "BEGIN IMMEDIATE"))
            return;
        const bool done = !needed() || SqlCipher::exec(connection, upgrade.text.toUtf8().constData());
        if (!done || !SqlCipher::exec(connection, "COMMIT"))
            SqlCipher::exec(connection, "ROLLBACK");
    }
}

// Unix seconds, rounded to the nearest second with halves going up.
qint64 roundedUnixSeconds(const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch() + 500;
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

} // namespace

LocalDBRequests::LocalDBRequests(const AppContext& context, ErrorCallback callbackError)
    : _context(context)
    , _callbackError(std::move(callbackError)) {
    if (_context.keying.locked) {
        qCWarning(lcDb, "cannot open the database: its key is in a keyring that does not answer");
        reportError();
        return;
    }
    const QString file = chooseFile(_context.paths, &_storageFault);
    // The installation's own key first; the deployment's for the shipped file and for a
    // working copy not keyed from the keyring yet.
    if (!file.isEmpty() && !_context.keying.rawKey.isEmpty() &&
        file == QDir(_context.paths.storageDir).filePath(DatabaseFile::name()))
        _conn = SqlCipher::openRaw(file, _context.keying.rawKey, SqlCipher::OpenMode::Existing);
    if (!file.isEmpty() && !_conn)
        _conn = SqlCipher::open(file, DatabaseKey::derive(_context.settings.databasePassword),
                                SqlCipher::OpenMode::Existing);
    if (_conn)
        upgradeSchema(_conn);
    if (!_conn) {
        qCWarning(lcDb, "cannot open the database: %s",
                  _storageFault == StorageFault::NoSpace ? "not enough space for the working copy"
                  : _storageFault == StorageFault::NotWritable
                      ? "the storage folder cannot take the working copy"
                  : file.isEmpty() ? "no shipped database file"
                                   : "the file does not open with the key");
        reportError();
    }
}

LocalDBRequests::~LocalDBRequests() {
    sqlite3_close_v2(_conn);
}

// Releases a batch's savepoint, or undoes the batch (and a transaction it opened itself) when
// a row failed or the release did.
bool LocalDBRequests::endBatch(bool ok, bool insideTransaction) {
    if (ok && SqlCipher::exec(_conn, "RELEASE kivora_batch"))
        return true;
    if (!sqlite3_get_autocommit(_conn)) {
        SqlCipher::exec(_conn, "ROLLBACK TO kivora_batch");
        SqlCipher::exec(_conn, "RELEASE kivora_batch");
    }
    if (!insideTransaction && !sqlite3_get_autocommit(_conn))
        SqlCipher::exec(_conn, "ROLLBACK");
    return false;
}

void LocalDBRequests::reportError() {
    // SQLite's messages name tables and columns, never the values.
    if (_conn) {
        qCWarning(lcDb, "request failed: %s", sqlite3_errmsg(_conn));
        switch (sqlite3_errcode(_conn)) {
        case SQLITE_FULL:
            _storageFault = StorageFault::NoSpace;
            break;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
            _storageFault = StorageFault::NotWritable;
            break;
        default:
            break;
        }
    }
    if (_callbackError)
        _callbackError(QString::fromLatin1(ERROR_TEXT));
}

void LocalDBRequests::selectRequest(const Statement& query, RowsCallback callbackResult) {
    QList<Row> rows;
    std::optional<QList<Column>> columns;
    const bool ok = selectEach(query, [&rows, &columns](const ColumnValues& values) {
        if (!columns)
            columns = columnsByName(values);
        // Appended in the map's own order: no search, and the names are shared.
        std::map<QString, QVariant> row;
        for (const Column& column : std::as_const(*columns))
            row.emplace_hint(row.end(), column.name, values.value(column.index));
        rows.emplace_back(std::move(row));
    });
    // The statement is finished before the callback, which may run the next request.
    if (ok && callbackResult)
        callbackResult(rows.isEmpty() ? RowList() : RowList(std::move(rows)));
}

bool LocalDBRequests::selectEach(const Statement& query,
                                 const std::function<void(const ColumnValues&)>& eachRow) {
    const IdTables tables(_conn, query.idTables);
    SqlCipher::Prepared statement = prepare(query, tables.ok());
    Binder binder(statement.get());
    if (!statement || !binder.bindAll(query.bound)) {
        reportError();
        return false;
    }
    sqlite3_stmt* handle = statement.get();
    const ColumnValues columns(handle);
    int rc;
    while ((rc = sqlite3_step(handle)) == SQLITE_ROW) {
        if (eachRow)
            eachRow(columns);
    }
    if (rc != SQLITE_DONE) {
        reportError();
        return false;
    }
    return true;
}

void LocalDBRequests::insertRequest(const RecordList& source, const Statement& query,
                                    CountCallback callbackResult) {
    // Each record's values in the order of every field any record names; a field a record
    // lacks is null, never a neighbour's value. Records of one batch mostly share their
    // fields in one order, so a field's place is first looked for where the last one was.
    QStringList fields;
    QList<QVariantList> rows;
    rows.reserve(source.size());
    for (const QVariantMap& record : source) {
        QVariantList values(fields.size());
        qsizetype at = 0;
        for (auto it = record.cbegin(); it != record.cend(); ++it, ++at) {
            if (at >= fields.size() || fields.at(at) != it.key()) {
                at = fields.indexOf(it.key());
                if (at < 0) {
                    at = fields.size();
                    fields.append(it.key());
                    values.resize(fields.size());
                }
            }
            values[at] = it.value();
        }
        rows.append(std::move(values));
    }
    insertRows(fields, rows, query, std::move(callbackResult));
}

void LocalDBRequests::insertRows(const QStringList& fields, const QList<QVariantList>& rows,
                                 const Statement& query, CountCallback callbackResult) {
    _insertedRowsCount = 0;
    {
        const IdTables tables(_conn, query.idTables);
        SqlCipher::Prepared statement = prepare(query, tables.ok());
        // A savepoint: a transaction of its own, or a part of the caller's that a failure
        // undoes alone.
        const bool insideTransaction = _conn && !sqlite3_get_autocommit(_conn);
        if (!statement || !SqlCipher::exec(_conn, "SAVEPOINT kivora_batch"))
            return reportError();
        sqlite3_stmt* handle = statement.get();
        Binder binder(handle);
        // The statement's own values are bound once and win over a field of the same name,
        // as they do when bound after each record; a parameter no field names stays null.
        sqlite3_clear_bindings(handle);
        bool ok = binder.bindAll(query.bound);
        QList<int> positions;
        positions.reserve(fields.size());
        for (const QString& field : fields) {
            const QByteArray name = ':' + field.toUtf8();
            const int index = sqlite3_bind_parameter_index(handle, name.constData());
            positions.append(query.bound.contains(QString::fromUtf8(name)) ? 0 : index);
        }
        static const QVariant null;
        for (const QVariantList& row : rows) {
            if (!ok)
                break;
            sqlite3_reset(handle);
            for (qsizetype i = 0; i < positions.size() && ok; ++i) {
                const int index = positions.at(i);
                // Bound in place: a copy of each value would copy every text's variant.
                ok = index == 0 || binder.bind(index, i < row.size() ? row.at(i) : null);
            }
            const int rc = ok ? sqlite3_step(handle) : SQLITE_ERROR;
            if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
                ok = false;
                break;
            }
            ++_insertedRowsCount;
        }
        sqlite3_reset(handle);
        if (!endBatch(ok, insideTransaction))
            return reportError();
    }
    if (callbackResult)
        callbackResult(_insertedRowsCount);
}

void LocalDBRequests::deleteRequest(const Statement& query, CountCallback callbackResult) {
    qint64 deleted = 0;
    {
        const IdTables tables(_conn, query.idTables);
        SqlCipher::Prepared statement = prepare(query, tables.ok());
        Binder binder(statement.get());
        if (!statement || !binder.bindAll(query.bound))
            return reportError();
        int rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            return reportError();
        deleted = sqlite3_changes(_conn);
    }
    if (callbackResult)
        callbackResult(deleted);
}

bool LocalDBRequests::writeUnlessLocked(const Statement& query) {
    SqlCipher::Prepared statement = prepare(query, true);
    Binder binder(statement.get());
    if (!statement || !binder.bindAll(query.bound)) {
        reportError();
        return false;
    }
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE)
        return true;
    if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
        reportError();
    return false;
}

void LocalDBRequests::updateDBTblName(const QString& dbName) {
    updateDBTblName(dbName, _context.now ? _context.now() : QDateTime::currentDateTime());
}

void LocalDBRequests::updateDBTblName(const QString& dbName, const QDateTime& at) {
    _insertedRowsCount = 0;
    const Statement query = LocalDBQueries::insertReplace();
    SqlCipher::Prepared statement = prepare(query, at.isValid());
    Binder binder(statement.get());
    if (!statement || !binder.bindAll(query.bound) ||
        !binder.bindNamed(QStringLiteral(":db_tbl_name"), dbName) ||
        !binder.bindNamed(QStringLiteral(":last_update"), roundedUnixSeconds(at)) ||
        sqlite3_step(statement.get()) != SQLITE_DONE)
        reportError();
}

bool LocalDBRequests::beginTransaction() {
    // A whole synchronisation's pages stay in memory until the commit: spilling them into
    // the file midway would lock every reader out for the rest of the merge.
    if (!_conn || !sqlite3_get_autocommit(_conn) || !SqlCipher::exec(_conn, "PRAGMA cache_spill = OFF") ||
        !SqlCipher::exec(_conn, "BEGIN IMMEDIATE")) {
        reportError();
        return false;
    }
    return true;
}

bool LocalDBRequests::beginReadTransaction() {
    if (!_conn || !sqlite3_get_autocommit(_conn) || !SqlCipher::exec(_conn, "BEGIN DEFERRED")) {
        reportError();
        return false;
    }
    return true;
}

bool LocalDBRequests::commitTransaction() {
    if (!inTransaction() || !SqlCipher::exec(_conn, "COMMIT")) {
        rollbackTransaction();
        reportError();
        return false;
    }
    return true;
}

void LocalDBRequests::rollbackTransaction() {
    if (inTransaction())
        SqlCipher::exec(_conn, "ROLLBACK");
}

bool LocalDBRequests::inTransaction() const {
    return _conn && !sqlite3_get_autocommit(_conn);
}

void LocalDBRequests::closeLocalDBRequest() {
    if (!_conn || sqlite3_close(_conn) != SQLITE_OK)
        return reportError();
    _conn = nullptr;
}

SqlCipher::Prepared LocalDBRequests::prepare(const Statement& query, bool ready) const {
    if (!_conn || !query.valid || !ready)
        return {};
    return SqlCipher::Prepared(_conn, query.text.toUtf8());
}
