// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerStore.h"
#include "SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// The server's state file: what survives a restart, and what a damaged or unusable data
// folder gives at start (a message naming the file, never a crash or a silent reset).
class TestServerStore : public QObject {
    Q_OBJECT

    static QByteArray sample() {
        // Records 1 and 2 have set parts below: the reopen test removes 1 and leaves 2 alone, and
        // the damaged-record row spoils the one with id 2.
        const QJsonArray merchants{QJsonObject{{QStringLiteral("merchant_id"), 1},
                                               {QStringLiteral("merchant_name"), QStringLiteral("Първи")}},
                                   QJsonObject{{QStringLiteral("merchant_id"), 2},
                                               {QStringLiteral("merchant_name"), QStringLiteral("Втори")}}};
        return QJsonDocument(QJsonObject{{QStringLiteral("merchants"), merchants}}).toJson();
    }

    // Must match the file name the store uses in its folder, because some rows put a damaged file
    // there before any store has opened it.
    static QString fileIn(const QTemporaryDir& dir) {
        return dir.filePath(QStringLiteral("kivora-server.db"));
    }

    // The store lives only inside this call, so it is destroyed before the caller damages the file
    // it has written.
    static bool seed(const QTemporaryDir& dir) {
        ServerStore store;
        QString error;
        return store.open(dir.path(), sample(), &error);
    }

private slots:
    void changesSurviveAReopen() {
        QTemporaryDir dir;
        {
            // The inner scope destroys the first store before the second opens the same folder,
            // which makes this a restart and not two stores side by side.
            ServerStore store;
            QString error;
            QVERIFY2(store.open(dir.path(), sample(), &error), qPrintable(error));
            QVERIFY(store.put(Kind::Merchants,
                              {{QStringLiteral("merchant_id"), 3},
                               {QStringLiteral("merchant_name"), QStringLiteral("Трети")}},
                              1700000000));
            // Removing marks the record and stamps it with the time given; it can still be found
            // afterwards, as the checks after reopening show.
            QVERIFY(store.remove(Kind::Merchants, 1, 1700000001));
        }
        ServerStore store;
        QString error;
        // No sample is handed over this time, so the records checked below have to come from the
        // file.
        QVERIFY2(store.open(dir.path(), QByteArray(), &error), qPrintable(error));
        QVERIFY(store.find(Kind::Merchants, 1)->deleted);
        QCOMPARE(store.find(Kind::Merchants, 1)->changedAt, 1700000001);
        // A record that came from the sample and was never changed since keeps a change time of 0.
        QCOMPARE(store.find(Kind::Merchants, 2)->changedAt, 0);
        QCOMPARE(store.find(Kind::Merchants, 3)->data.value(QStringLiteral("merchant_name")).toString(),
                 QStringLiteral("Трети"));
    }

    void unusableFileIsAnErrorAtStart_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("leftAsItWas"); // byte for byte: a damaged file is kept for a look
        QTest::newRow("not a database") << QStringLiteral("garbage") << true;
        QTest::newRow("cut short") << QStringLiteral("truncate") << true;
        QTest::newRow("a record that is not JSON") << QStringLiteral("record") << true;
        QTest::newRow("another program's tables") << QStringLiteral("schema") << false;
        QTest::newRow("read-only") << QStringLiteral("read-only") << true;
    }

    void unusableFileIsAnErrorAtStart() {
        QFETCH(QString, damage);
        QFETCH(bool, leftAsItWas);
        QTemporaryDir dir;
        const QString path = fileIn(dir);
        if (damage == QLatin1String("garbage")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // No SQLite file header stands at the start of these bytes, so the file cannot be read
            // as a database.
            file.write(QByteArray(8192, '\x5a'));
        } else if (damage == QLatin1String("truncate")) {
            QVERIFY(seed(dir));
            QFile file(path);
            QVERIFY(file.size() > 4096);
            // Keeps the header but loses later pages: 8192 bytes become 4196. The extra 100 also
            // makes the cut fall inside a page, since half of a whole number of pages is a
            // multiple of 256.
            QVERIFY(file.resize(file.size() / 2 + 100));
        } else if (damage == QLatin1String("record")) {
            QVERIFY(seed(dir));
            SqliteFile file;
            QVERIFY(file.open(path));
            // The database itself stays sound here; only the text inside one record is broken, so
            // the error has to come from reading the records and not from SQLite.
            QVERIFY(file.run("UPDATE records SET data = '{not json' WHERE id = 2"));
        } else if (damage == QLatin1String("schema")) {
            SqliteFile file;
            QVERIFY(file.open(path));
            // A valid database whose records table lacks the id and data columns that the row
            // above writes to.
            QVERIFY(file.run("CREATE TABLE records (name TEXT)"));
        } else if (damage == QLatin1String("read-only")) {
            // Permission bits do not hold back the superuser, so the store would open and the test
            // would fail for no fault of the store.
            if (::geteuid() == 0)
                QSKIP("the superuser writes any file");
            QVERIFY(seed(dir));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        }
        // Taken after the damage and before the store touches the file. The lambda's QFile closes
        // on return, so no handle is left open while the store tries.
        const QByteArray before = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        ServerStore store;
        QString error;
        // A usable sample is passed on purpose: a store that quietly started over from it would
        // return true and fail here.
        QVERIFY(!store.open(dir.path(), sample(), &error));
        QVERIFY2(error.startsWith(path + QStringLiteral(": ")), qPrintable(error));
        // The 2 is the length of the colon and space, so some text must follow the path.
        QVERIFY(error.size() > path.size() + 2);
        if (!leftAsItWas)
            return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void dataFolderThatCannotBeMade() {
        QTemporaryDir dir;
        // A plain file stands where a parent folder is needed, so making a folder beneath it fails
        // for every user, the superuser included.
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        ServerStore store;
        QString error;
        QVERIFY(!store.open(plain.fileName() + QStringLiteral("/data"), sample(), &error));
        QVERIFY2(error.contains(plain.fileName() + QStringLiteral("/data")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestServerStore)
#include "tst_serverstore.moc"
