// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestDatabase.h"

#include "DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QtTest>

namespace {

// The shipped file per password, made once per test process and copied for each fixture.
QString templateFile(const QString& password) {
    // Both statics last until the process ends, so the templates stay on disk for every later
    // fixture and the folder is removed at exit.
    static QTemporaryDir folder;
    static QHash<QString, QString> made;
    auto it = made.constFind(password);
    if (it != made.cend())
        return it.value();
    // The count of templates made so far numbers the file: the first password gets template_0.db,
    // the second template_1.db. The password itself stays out of the path.
    const QString path = folder.filePath(QStringLiteral("template_%1.db").arg(made.size()));
    QString error;
    if (!DatabaseFile::create(path, password, &error))
        qFatal("TestDatabase: %s", qPrintable(error));
    made.insert(password, path);
    return path;
}

// Pairs one LocalDBRequests with the flag its error callback sets. failed must stay declared
// before requests: members are initialised in that order, and an error reported while requests is
// being constructed would otherwise be overwritten by the initialiser. The callback holds this, so
// the object must not be moved or copied.
class Connection {
public:
    explicit Connection(const AppContext& context)
        : requests(context, [this](const QString&) { failed = true; }) {}
    bool failed = false;
    LocalDBRequests requests;
};

} // namespace

DeploymentSettings TestDatabase::testSettings() {
    DeploymentSettings settings;
    settings.serverEndpoint = QUrl(QStringLiteral("http://127.0.0.1:9/test/api"));
    settings.reachabilityUrl = QUrl(QStringLiteral("http://127.0.0.1:9/test/ping"));
    settings.credentialSalt = QStringLiteral("tSalt-123");
    settings.keySalt = QStringLiteral("kS-456");
    settings.keyTokens = {QStringLiteral("aa1"), QStringLiteral("bb2"), QStringLiteral("cc3")};
    settings.databasePassword = QStringLiteral("test-Pass_0987!");
    settings.imageEndpoint = QUrl(QStringLiteral("http://127.0.0.1:9/test/image"));
    settings.imageKey = QStringLiteral("00112233445566778899aabbccddeeff");
    settings.pushSenderId = QStringLiteral("100000000001");
    settings.websiteUrl = QUrl(QStringLiteral("http://127.0.0.1:9/test/site"));
    settings.smsShortNumber = QStringLiteral("1000");
    return settings;
}

TestDatabase::TestDatabase(const DeploymentSettings& settings) {
    if (!_applicationDir.isValid() || !_storageDir.isValid())
        qFatal("TestDatabase: cannot make temporary folders");
    _context.settings = settings;
    // The paths must be set before the copy below, because shippedFile() reads its folder from
    // _context.
    _context.paths.applicationDir = _applicationDir.path();
    _context.paths.storageDir = _storageDir.path();
    // The template is chosen by the same password that context() hands out, so the two match.
    // QFile::copy does not overwrite, which suits a folder that is still empty.
    if (!QFile::copy(templateFile(settings.databasePassword), shippedFile()))
        qFatal("TestDatabase: cannot copy the shipped file");
}

QString TestDatabase::shippedFile() const {
    return QDir(applicationDir()).filePath(DatabaseFile::name());
}

QString TestDatabase::workingFile() const {
    return QDir(storageDir()).filePath(DatabaseFile::name());
}

void TestDatabase::setNow(const QDateTime& now) {
    // The time is captured by value, so the clock does not depend on the caller's object and
    // stands still until it is set again.
    _context.now = [now] { return now; };
}

RowList TestDatabase::select(const Statement& query) {
    Connection connection(_context);
    RowList result;
    // If opening has already failed, the query is not sent and result stays without a value, which
    // is how the caller tells a failure from an empty list.
    if (!connection.failed)
        connection.requests.selectRequest(query, [&result](const RowList& rows) { result = rows; });
    if (connection.failed)
        qWarning("TestDatabase: select failed: %s", qPrintable(query.text));
    return result;
}

// The number passed to the callback is dropped; success is judged by the error flag alone.
bool TestDatabase::insert(const Statement& query, const RecordList& records) {
    Connection connection(_context);
    if (!connection.failed)
        connection.requests.insertRequest(records, query, [](qint64) {});
    if (connection.failed)
        qWarning("TestDatabase: insert failed: %s", qPrintable(query.text));
    return !connection.failed;
}

// Whatever the statement is, it goes through deleteRequest, and the number that comes back is
// ignored.
bool TestDatabase::exec(const QString& sql) {
    Connection connection(_context);
    if (!connection.failed)
        connection.requests.deleteRequest(Statement{sql, {}, true, {}}, [](qint64) {});
    if (connection.failed)
        qWarning("TestDatabase: statement failed: %s", qPrintable(sql));
    return !connection.failed;
}

qint64 TestDatabase::count(const QString& table) {
    // Test code naming its own tables; not for outside input.
    const RowList rows =
        select(Statement{QStringLiteral("SELECT count(*) AS n FROM ") + table, {}, true, {}});
    // A count(*) query yields one row even for an empty table, so first() has a row to read. That
    // keeps 0 for an empty table apart from -1 for a failed query.
    return rows ? rows->first().value(QStringLiteral("n")).toLongLong() : -1;
}
