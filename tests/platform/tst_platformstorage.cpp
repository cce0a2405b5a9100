// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformInfo.h"
#include "PlatformStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Compares the folders and version texts reported by the platform functions with Qt's own answers
// and the build's version macro. The default storage folder depends on Qt's test mode and the
// application name, so initTestCase sets both before any path is asked for.
class TestPlatformStorage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // The name is part of AppDataLocation; one of the test's own keeps the removals below away
        // from the application's real folder.
        QCoreApplication::setApplicationName(QStringLiteral("kivora-platform-test"));
    }

    void storageFolderIsMadeAndWritable() {
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // Removed first, so that the folder found afterwards was made by the call and not by an
        // earlier run.
        QDir(expected).removeRecursively();

        const StoragePaths paths = platformStoragePaths();
        QCOMPARE(paths.applicationDir, QCoreApplication::applicationDirPath());
        QCOMPARE(paths.storageDir, expected);
        QVERIFY(QFileInfo(paths.storageDir).isDir());
        QVERIFY(paths.storageDir != paths.applicationDir);
        QDir(expected).removeRecursively();
    }

    // --storage: the folder given, made when missing, whatever the platform's usual one.
    void storageFolderGiven() {
        QTemporaryDir parent;
        // Neither a nor b exists, so the folder between has to be made as well.
        const QString given = parent.filePath(QStringLiteral("a/b"));
        const StoragePaths paths = platformStoragePaths(given);
        QCOMPARE(paths.storageDir, given);
        QVERIFY(QFileInfo(given).isDir());
        QCOMPARE(paths.applicationDir, platformApplicationDir());
    }

    void versionTexts() {
        QCOMPARE(platformPackageVersion(), QStringLiteral(KIVORA_VERSION));
        QVERIFY(!platformVersionText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlatformStorage)
#include "tst_platformstorage.moc"
