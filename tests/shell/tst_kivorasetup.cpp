// SPDX-License-Identifier: GPL-3.0-or-later
// What the application object is built with: an access manager from outside carries its
// requests, and files an older version left open to others are closed off at start.

#include "Kivora.h"
#include "TestDatabase.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

class TestKivoraSetup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void accessManagerFromOutsideAndStorageForTheOwner() {
        TestDatabase db;
        const QString leftover = db.storageDir() + QStringLiteral("/push_registration.json");
        QFile file(leftover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        QVERIFY(::chmod(QFile::encodeName(leftover).constData(), 0644) == 0);

        QNetworkAccessManager network;
        QSignalSpy finished(&network, &QNetworkAccessManager::finished);
        KivoraSetup setup;
        setup.settings = db.context().settings;
        setup.paths = db.context().paths;
        setup.network = &network;
        {
            Kivora kivora(setup);
            QCOMPARE(kivora.context().network, &network);
            kivora.start(); // loads the language file through the access manager
            QVERIFY(finished.wait(10000));
            QTRY_VERIFY(QFileInfo(leftover).permissions() ==
                        (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                         QFileDevice::WriteUser));
        }
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(db.storageDir()).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0700);
    }
};

QTEST_MAIN(TestKivoraSetup)
#include "tst_kivorasetup.moc"
