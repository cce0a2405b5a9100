#include "PlatformInfo.h"
#include "PlatformStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

class TestPlatformStorage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("kivora-platform-test"));
    }

    void storageFolderIsMadeAndWritable() {
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir(expected).removeRecursively();

        const StoragePaths paths = platformStoragePaths();
        QCOMPARE(paths.applicationDir, QCoreApplication::applicationDirPath());
        QCOMPARE(paths.storageDir, expected);
        QVERIFY(QFileInfo(paths.storageDir).isDir());
        QVERIFY(paths.storageDir != paths.applicationDir);
        QDir(expected).removeRecursively();
    }

    void versionTexts() {
        QCOMPARE(platformPackageVersion(), QStringLiteral(KIVORA_VERSION));
        QVERIFY(!platformVersionText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPlatformStorage)
#include "tst_platformstorage.moc"
