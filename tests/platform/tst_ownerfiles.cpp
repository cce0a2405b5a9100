// SPDX-License-Identifier: GPL-3.0-or-later
// The storage folder and every file in it are for the owner only: when they are made, and
// when they were left by an older version.

#include "DesktopPushExtension.h"
#include "ImagesNames.h"
#include "LocalDBRequests.h"
#include "OwnerOnly.h"
#include "RawHttpPeer.h"
#include "SaveImageLocally.h"
#include "StubImageEndpoint.h"
#include "TestDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// The mode bits as the system has them.
int mode(const QString& path) {
    struct stat info {};
    // lstat describes a link itself and not its target. The -1 for a missing file matches no real
    // mode, so the comparisons fail on it.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Drops the file type but keeps the set-id and sticky bits: a folder's 040700 becomes 0700,
    // and a stray sticky bit would still show.
    return int(info.st_mode & 07777);
}

// Sets the mode after closing, because a mode given at creation goes through the umask: 0666 under
// 022 would end up as 0644. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& content, int fileMode) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return ::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)) == 0;
}

// A real PNG made in memory, 20 by 30 pixels, the same two numbers that madeForTheOwnerOnly hands
// to SaveImageLocally.
QByteArray pngPicture() {
    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Covers three situations: files made in a new folder, an older folder swept by
// OwnerOnly::restrictTree, and a database whose mode was widened between two openings. Under the
// umask set in initTestCase, a file that nobody restricts comes out as 0644 and fails the
// comparison with 0600.
class TestOwnerFiles : public QObject {
    Q_OBJECT

    QNetworkAccessManager _network;
    // The umask belongs to the whole process, so the earlier value is kept here and put back at
    // the end.
    mode_t _umask = 0;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        _umask = ::umask(022); // what a desktop session usually has: files readable by all
    }
    void cleanupTestCase() { ::umask(_umask); }

    void madeForTheOwnerOnly() {
        StubImageEndpoint images(200, pngPicture());
        RawHttpPeer channel;
        channel.answerWith(RawHttpPeer::response(200, R"({"registration_id":"r1"})"));
        DeploymentSettings settings = TestDatabase::testSettings();
        settings.imageEndpoint = images.url();
        settings.serverEndpoint = channel.url(QStringLiteral("/kivora/api.php"));
        TestDatabase db(settings);
        AppContext& context = db.context();
        context.network = &_network;
        context.timeouts.pushPoll = 10s;
        // Two levels below the test's own folder, and nothing in the test makes them, so their
        // modes are the doing of the code under test.
        const QString storage = QDir(db.storageDir()).filePath(QStringLiteral("new/storage"));
        context.paths.storageDir = storage;

        bool dbFailed = false;
        {
            // Nothing is asked of the database: opening it is the step under test, and the
            // callback's flag tells whether that failed. The scope closes it again before the
            // modes are read.
            LocalDBRequests requests(context, [&dbFailed](const QString&) { dbFailed = true; });
        }
        QVERIFY(!dbFailed);

        bool stored = false;
        // The result is reported through the callback alone, so the flag is what the next line
        // waits for.
        new SaveImageLocally(context, 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 20, 30,
                             ImagesNames::DISCOUNTS_RENDERER, [&stored] { stored = true; });
        QTRY_VERIFY_WITH_TIMEOUT(stored, 10000);

        DesktopPushExtension extension(context);
        QSignalSpy registered(&extension, &PushExtension::registration);
        extension.requestRegistration(QStringLiteral("123456789012"));
        // The registration must have arrived first: without an id, the missing registration file
        // checked at the end would prove nothing.
        QVERIFY(registered.wait(10000));

        QCOMPARE(mode(storage), 0700);
        QCOMPARE(mode(storage + QStringLiteral("/kivora_db_2.db")), 0600);
        QCOMPARE(mode(storage + QStringLiteral("/pictures")), 0700);
        // Hidden files are listed as well, so a leftover temporary file beside the picture would
        // raise the count to two.
        const QStringList pictures =
            QDir(storage + QStringLiteral("/pictures")).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(mode(storage + QStringLiteral("/pictures/") + pictures.first()), 0600);
        // The registration id is in the database, in no file of its own.
        QVERIFY(!QFile::exists(storage + QStringLiteral("/push_registration.json")));
    }

    void olderFilesAreClosedOff() {
        QTemporaryDir root;
        const QString storage = root.filePath(QStringLiteral("storage"));
        const QString outside = root.filePath(QStringLiteral("outside.txt"));
        QVERIFY(QDir().mkpath(storage + QStringLiteral("/57")));
        // mkpath goes through the umask, so the folder modes are set by chmod; 0775 could not come
        // about under 022.
        QVERIFY(::chmod(QFile::encodeName(storage).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(storage + QStringLiteral("/57")).constData(), 0775) == 0);
        QVERIFY(writeFile(storage + QStringLiteral("/kivora_db_2.db"), "db", 0644));
        QVERIFY(writeFile(storage + QStringLiteral("/57/57_discounts_cache.jpg"), "picture", 0666));
        QVERIFY(writeFile(storage + QStringLiteral("/push_registration.json"), "{}", 0640));
        // The file above is open to the group only and this one to others only, so both halves of
        // the bits have to be looked at. The dot also requires hidden files to be visited.
        QVERIFY(writeFile(storage + QStringLiteral("/.hidden"), "x", 0604));
        QVERIFY(writeFile(outside, "not ours", 0644));
        QVERIFY(QFile::link(outside, storage + QStringLiteral("/link")));

        // Six changes: the storage folder, the folder 57, the database, the picture, the
        // registration file and the hidden file. The link is not counted.
        QCOMPARE(OwnerOnly::restrictTree(storage), 6);
        QCOMPARE(mode(storage), 0700);
        QCOMPARE(mode(storage + QStringLiteral("/57")), 0700);
        QCOMPARE(mode(storage + QStringLiteral("/kivora_db_2.db")), 0600);
        QCOMPARE(mode(storage + QStringLiteral("/57/57_discounts_cache.jpg")), 0600);
        QCOMPARE(mode(storage + QStringLiteral("/push_registration.json")), 0600);
        QCOMPARE(mode(storage + QStringLiteral("/.hidden")), 0600);
        QCOMPARE(mode(outside), 0644); // a link's target is left alone
        // A second pass finds nothing left to do, so the number counts changes and not entries
        // visited.
        QCOMPARE(OwnerOnly::restrictTree(storage), 0);
    }

    void databaseFoundOpenToOthersIsClosedOff() {
        TestDatabase db;
        bool failed = false;
        {
            LocalDBRequests first(db.context(), [&failed](const QString&) { failed = true; });
        }
        QVERIFY(!failed);
        // Opens up the file that the first opening left behind; the second opening then has to
        // narrow a file it did not make.
        QVERIFY(::chmod(QFile::encodeName(db.workingFile()).constData(), 0644) == 0);
        {
            LocalDBRequests again(db.context(), [&failed](const QString&) { failed = true; });
        }
        QVERIFY(!failed);
        QCOMPARE(mode(db.workingFile()), 0600);
    }
};

// QImage needs no GUI application, so the pictures work here without a display.
QTEST_GUILESS_MAIN(TestOwnerFiles)
#include "tst_ownerfiles.moc"
