// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseKey.h"
#include "DeleteImages.h"
#include "ImageCacheHelpers.h"
#include "ImagesNames.h"
#include "LocalDBQueries.h"
#include "PictureCache.h"
#include "PictureNames.h"
#include "PictureQueue.h"
#include "SqlCipher.h"
#include "StubImageEndpoint.h"
#include "TestDatabase.h"
#include "WaitHook.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QThread>

#include <atomic>

namespace {

// A missing or unreadable file gives an empty array, the same as an empty file, so comparing the
// result with a real picture's bytes fails in both cases.
QByteArray fileContent(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real picture, by default small: the file must hold its bytes unchanged.
QByteArray makePicture(QSize size = QSize(40, 60), bool transparent = false, QColor color = Qt::darkGreen) {
    // ARGB32 has an alpha channel and the fill uses alpha 100 of 255, so the PNG is really
    // see-through. In that case the color argument is ignored.
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? QColor(0, 0, 255, 100) : color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take the format from, so it must be named. PNG is lossless and
    // keeps the alpha.
    image.save(&buffer, "PNG");
    return bytes;
}

// Decodes the whole picture instead of trusting its header: data that cannot be decoded gives the
// null image, whose size is 0 x 0.
QSize pictureSize(const QString& path, QByteArray* format = nullptr) {
    QImageReader reader(path);
    // The bytes decide the format, not the file name. A stored name can end in .jpg while the
    // content is a PNG.
    reader.setDecideFormatFromContent(true);
    if (format)
        *format = reader.format();
    return reader.read().size();
}

// Gives a file a time of last showing this many seconds ago.
bool shownSecondsAgo(const QString& path, int seconds) {
    // The file must be open for its time to be set. ReadWrite leaves the content alone, where
    // WriteOnly would empty it; it would also create a missing file, so pass only stored pictures.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds),
                                                               QFileDevice::FileModificationTime);
}

} // namespace

// Drives the picture cache through lookUp and runDownload against a local stub endpoint, with new
// storage for each case. A result is checked from several sides: the requests the stub counted,
// the files under pictures, the rows of the images table and what a later lookup answers. Requests
// carry the merchant item id, usually 12, while files and rows go by the product id, usually 57,
// so mixing the two up shows.
class TestImageCache : public QObject {
    Q_OBJECT

private:
    // Shared by all cases, and the picture queue is found through it, so a setting changed on that
    // queue has to be put back by the case that changed it.
    QNetworkAccessManager _network;
    // At 40 x 60 it is below each size the cases ask for, so it is stored unscaled and can be
    // compared byte for byte.
    const QByteArray picture = makePicture();

    // The context only points to the network manager, which as a member outlives each database.
    // Callers create the stub endpoint first, so it is destroyed after the database that uses it.
    std::unique_ptr<TestDatabase> database(const QUrl& endpoint) {
        auto db = std::make_unique<TestDatabase>();
        db->context().network = &_network;
        db->context().settings.imageEndpoint = endpoint;
        return db;
    }

    // What a list row does: the cache first, the endpoint only when the cache has nothing.
    // Where a product's picture in the discounts list, at the size showPicture asks for, is kept.
    static QString listPicture(const AppContext& context, qint64 productId) {
        // When no name can be made for the picture the result is an empty string; a caller that
        // relies on the path checks for that.
        return PictureNames::filePath(context, productId, 0, ImagesNames::VIEW_DISCOUNTS).value_or(QString());
    }

    // Hidden files are listed too, so a leftover of that kind would show up. A folder that was
    // never made gives an empty list, which lets cases without any picture compare with
    // QStringList().
    static QStringList pictureFiles(const QString& storageDir) {
        return QDir(storageDir + QStringLiteral("/pictures"))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // A hit returns before any request is sent, so the stub's request count tells a cached picture
    // from a downloaded one.
    bool showPicture(const AppContext& context, const QVariant& merchantItemId, qint64 productId) {
        if (lookUp(context, productId, 0, ImagesNames::VIEW_DISCOUNTS))
            return true;
        return runDownload(context, merchantItemId, productId, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                           ImagesNames::DISCOUNTS_RENDERER);
    }

private slots:
    // Two clients on one storage store the same pictures: one row each, whichever wrote last.
    void twoProcessesRecordEachPictureOnce() {
        TestDatabase db;
        QCOMPARE(db.count(QStringLiteral("images")), qint64(0)); // the working copy is made
        constexpr int products = 100;
        // The processes have this object as parent, so they are still cleaned up when a failed
        // check returns before qDeleteAll.
        QList<QProcess*> children;
        for (int i = 0; i < 2; ++i) {
            auto* child = new QProcess(this);
            child->setProcessChannelMode(QProcess::ForwardedChannels);
            // start() returns without waiting, so both processes run side by side and write to the
            // same storage. Waiting inside this loop would run them one after the other and test
            // nothing shared.
            child->start(QStringLiteral(KIVORA_RECORD_PICTURES),
                         {db.applicationDir(), db.storageDir(), QString::number(products)});
            children.append(child);
        }
        for (QProcess* child : std::as_const(children)) {
            QVERIFY(child->waitForFinished(60000));
            // Checked before the exit code, which has a meaning only after a normal exit.
            QCOMPARE(child->exitStatus(), QProcess::NormalExit);
            QCOMPARE(child->exitCode(), 0);
        }
        qDeleteAll(children);
        // Two processes storing 100 pictures each would leave 200 rows if each added its own.
        QCOMPARE(db.count(QStringLiteral("images")), qint64(products));
        // The total alone could hide duplicates that make up for lost rows. count() is given a
        // subquery in place of a table here, and 100 distinct keys among 100 rows mean one row for
        // each picture.
        QCOMPARE(db.count(QStringLiteral("(SELECT DISTINCT product_id, flag, view FROM images)")),
                 qint64(products));
    }

    // A working copy of an older version holds duplicate rows and no key: the next opening
    // keeps the last row of each picture and adds the key.
    void olderCopyGetsItsPicturesUnique() {
        TestDatabase db;
        QCOMPARE(db.count(QStringLiteral("images")), qint64(0)); // the working copy is made
        {
            // Raw, so that no opening upgrades the file in between.
            sqlite3* raw =
                SqlCipher::open(db.workingFile(), DatabaseKey::derive(db.context().settings.databasePassword),
                                SqlCipher::OpenMode::Existing);
            QVERIFY(raw);
            // The index has to go first, or it would refuse the second 'list' row. The first three
            // rows share product 7, flag 0 and view 'list'; the fourth differs in its view and so
            // is a picture of its own.
            const bool written = SqlCipher::exec(
                raw, "DROP INDEX images_product_flag_view;"
                     "INSERT INTO images (product_id, image, flag, view) VALUES (7, 'a.jpg', 0, 'list');"
                     "INSERT INTO images (product_id, image, flag, view) VALUES (7, 'b.jpg', 0, 'list');"
                     "INSERT INTO images (product_id, image, flag, view) VALUES (7, 'c.jpg', 0, 'list');"
                     "INSERT INTO images (product_id, image, flag, view) VALUES (7, 'd.jpg', 0, 'detail');");
            // Closed before the result is checked, because a failed QVERIFY returns at once and
            // would leave the connection open.
            sqlite3_close(raw);
            QVERIFY(written);
        }
        // A temporary that is gone at the end of the statement. The checks below need the working
        // copy to have been opened again since the raw connection changed it.
        LocalDBRequests(db.context(), {});
        // Of the four rows, the three for 'list' shrink to one and the 'detail' row stays: two are
        // left.
        QCOMPARE(db.count(QStringLiteral("images")), qint64(2));
        const RowList left = db.select(
            Statement{QStringLiteral("SELECT image FROM images WHERE view = 'list'"), {}, true, {}});
        QVERIFY(left);
        // 'c.jpg' was inserted last of the three, so it is the one to survive.
        QCOMPARE(left->constFirst().value(QStringLiteral("image")), QVariant(QStringLiteral("c.jpg")));
        // Shows that the key is back and not only the duplicates gone: another row for product 7,
        // flag 0, view 'list' must be refused.
        QVERIFY(!db.exec(
            QStringLiteral("INSERT INTO images (product_id, image, flag, view) VALUES (7, 'e.jpg', 0, "
                           "'list')")));
    }

    void downloadedOnceThenFoundInTheCache() {
        StubImageEndpoint endpoint(200, picture);
        auto db = database(endpoint.url());
        // The path follows from the storage, product, flag and view, so it is known before
        // anything has been downloaded.
        const QString file = listPicture(db->context(), 57);
        QVERIFY(!file.isEmpty());

        // A known path is not yet a picture: with no file and no row the lookup answers none.
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
        // The first call misses and downloads; the second has to be answered from the cache, which
        // the single request below proves.
        QVERIFY(showPicture(db->context(), 12, 57));
        QVERIFY(showPicture(db->context(), 12, 57));

        QCOMPARE(endpoint.requests.size(), 1);
        // The whole request line is compared, so the order of the parameters counts as well. It
        // carries item id 12; product id 57 is not sent.
        QCOMPARE(endpoint.requests.first(), "GET /shop/image.php?id=12&width=80&height=120&skey=" +
                                                db->context().settings.imageKey.toLatin1() + " HTTP/1.1");
        QCOMPARE(fileContent(file), picture);
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), QUrl::fromLocalFile(file));
        QVERIFY(QUrl::fromLocalFile(file).toString().startsWith(QStringLiteral("file:///")));
        const RowList rows = db->select(LocalDBQueries::selectFromImages(57, 0, ImagesNames::VIEW_DISCOUNTS));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        // The row holds the bare file name without its folder.
        QCOMPARE(rows->first().value(QStringLiteral("image")).toString(), QFileInfo(file).fileName());

        // Asked for again (the caller found no picture): one file, one row, the same answer.
        QVERIFY(runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                            ImagesNames::DISCOUNTS_RENDERER));
        QCOMPARE(db->count(QStringLiteral("images")), qint64(1));
        // Only the database lies directly in the storage folder; pictures go to their own
        // subfolder.
        QCOMPARE(QDir(db->storageDir()).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name),
                 QStringList{QStringLiteral("kivora_db_2.db")});
        QCOMPARE(pictureFiles(db->storageDir()), QStringList{QFileInfo(file).fileName()});
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), QUrl::fromLocalFile(file));
    }

    void oneFilePerView() {
        StubImageEndpoint endpoint(200, picture);
        auto db = database(endpoint.url());
        // The same product is stored for three views. Each has its own size, so sharing one file
        // would let the last download replace the picture of another view.
        QVERIFY(runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                            ImagesNames::DISCOUNTS_RENDERER));
        QVERIFY(runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_SALES, 60, 90,
                            ImagesNames::SALES_RENDERER));
        QVERIFY(runDownload(db->context(), 12, 57, 1, ImagesNames::VIEW_DETAIL, 300, 450,
                            ImagesNames::DETAIL_IMG));

        QCOMPARE(pictureFiles(db->storageDir()).size(), 3);
        QVERIFY(lookUp(db->context(), 57, 1, ImagesNames::VIEW_DETAIL));
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DETAIL), std::nullopt); // flag counts too
        // The third request is the one for the detail view. Splitting at '?' leaves the query
        // together with the protocol version that ends the request line.
        QCOMPARE(endpoint.requests.at(2).split('?').at(1),
                 "id=12&width=300&height=450&skey=" + db->context().settings.imageKey.toLatin1() +
                     " HTTP/1.1");
    }

    // No row has a usable picture as its body. In the rows with status 200 only the content can
    // tell that, so the status alone must not decide what is stored.
    void replyWithoutPicture_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("404 with a body") << 404 << QByteArrayLiteral("no such item");
        QTest::newRow("404 empty") << 404 << QByteArray();
        QTest::newRow("200 empty") << 200 << QByteArray();
        QTest::newRow("server error page") << 500 << QByteArrayLiteral("<html>error</html>");
        QTest::newRow("refused") << 403 << QByteArrayLiteral("wrong key");
        // A 200 whose body is no picture: nothing of it is kept.
        QTest::newRow("error page as 200")
            << 200 << QByteArrayLiteral("<!DOCTYPE html><html><body>Service unavailable</body></html>");
        // The length is given because the literal contains zero bytes: without it the array would
        // end before the first of them, after 4 bytes instead of 16.
        QTest::newRow("picture header only")
            << 200 << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0\r\n\x1a\xff\xd9", 16);
        // The first 60 bytes still hold the PNG signature and header, so looking at the start of
        // the data would not be enough to refuse it.
        QTest::newRow("cut picture") << 200 << makePicture().left(60);
        QTest::newRow("noise") << 200 << QByteArray(4096, '\x5a');
    }

    void replyWithoutPicture() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        StubImageEndpoint endpoint(status, body);
        auto db = database(endpoint.url());

        QVERIFY(!runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                             ImagesNames::DISCOUNTS_RENDERER));
        // One request also means that a refused reply is not asked for again within the same
        // download.
        QCOMPARE(endpoint.requests.size(), 1);
        // Neither a file nor a row may stay behind, or a later lookup could take the failed
        // download for a picture.
        QCOMPARE(pictureFiles(db->storageDir()), QStringList());
        QCOMPARE(db->count(QStringLiteral("images")), qint64(0));
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
    }

    void endpointNotListening() {
        QTcpServer closed;
        // Listening without a given port lets the system choose a free one. The number is read
        // before close(), after which serverPort() gives 0, and then nothing accepts connections
        // there.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/image").arg(closed.serverPort()));
        closed.close();
        auto db = database(url);
        QVERIFY(!runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                             ImagesNames::DISCOUNTS_RENDERER));
        QCOMPARE(db->count(QStringLiteral("images")), qint64(0));
    }

    // The first four rows are forms in which a whole number may arrive: int, 64-bit, text and
    // double. Each of the others has one unfit value and must be refused.
    void onlyWholeNumbersAndFixedNames_data() {
        QTest::addColumn<QVariant>("merchantItemId");
        QTest::addColumn<QVariant>("productId");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("downloaded");

        const QString view = ImagesNames::VIEW_DISCOUNTS;
        const QString suffix = ImagesNames::DISCOUNTS_RENDERER;
        QTest::newRow("integer") << QVariant(12) << QVariant(57) << view << suffix << true;
        QTest::newRow("64-bit integer")
            << QVariant(qint64(12)) << QVariant(qint64(57)) << view << suffix << true;
        QTest::newRow("decimal text from a push message")
            << QVariant(QStringLiteral("12")) << QVariant(57) << view << suffix << true;
        QTest::newRow("whole JSON number") << QVariant(12.0) << QVariant(57.0) << view << suffix << true;

        QTest::newRow("path in the text")
            << QVariant(QStringLiteral("12/../x")) << QVariant(57) << view << suffix << false;
        QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << QVariant(57) << view << suffix
                                 << false;
        // Pasted into the address unchecked, this text would add a second width parameter.
        QTest::newRow("query in the text")
            << QVariant(QStringLiteral("12&width=1")) << QVariant(57) << view << suffix << false;
        // QString's own conversion skips surrounding spaces and would read this as 12, so a
        // successful conversion is not proof enough.
        QTest::newRow("spaces") << QVariant(QStringLiteral(" 12")) << QVariant(57) << view << suffix << false;
        QTest::newRow("empty text") << QVariant(QString()) << QVariant(57) << view << suffix << false;
        QTest::newRow("fraction") << QVariant(12.5) << QVariant(57) << view << suffix << false;
        QTest::newRow("no value") << QVariant() << QVariant(57) << view << suffix << false;
        // QVariant converts true to the number 1, which would ask for the picture of an unrelated
        // item.
        QTest::newRow("boolean") << QVariant(true) << QVariant(57) << view << suffix << false;
        QTest::newRow("product id with a path")
            << QVariant(12) << QVariant(QStringLiteral("../57")) << view << suffix << false;
        // View and suffix are matched against fixed names, so text with a path in it is refused
        // like any other unknown name.
        QTest::newRow("unknown view")
            << QVariant(12) << QVariant(57) << QStringLiteral("../x") << suffix << false;
        QTest::newRow("unknown suffix")
            << QVariant(12) << QVariant(57) << view << QStringLiteral("/../../x.jpg") << false;
    }

    void onlyWholeNumbersAndFixedNames() {
        QFETCH(QVariant, merchantItemId);
        QFETCH(QVariant, productId);
        QFETCH(QString, view);
        QFETCH(QString, suffix);
        QFETCH(bool, downloaded);
        StubImageEndpoint endpoint(200, picture);
        auto db = database(endpoint.url());

        QCOMPARE(runDownload(db->context(), merchantItemId, productId, 0, view, 80, 120, suffix), downloaded);
        // Unfit values are refused before anything is sent, so the stub sees no request at all.
        QCOMPARE(endpoint.requests.size(), downloaded ? 1 : 0);
        QCOMPARE(db->count(QStringLiteral("images")), qint64(downloaded ? 1 : 0));
        // After a refusal the listing includes folders as well: not even the pictures folder may
        // have been made.
        if (downloaded)
            QVERIFY(endpoint.requests.first().startsWith("GET /shop/image.php?id=12&width=80&"));
        else
            QCOMPARE(QDir(db->storageDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("kivora_db_2.db")});
        // The raw product id goes into the lookup too, so an unfit one has to be answered with
        // none there as well.
        QCOMPARE(lookUp(db->context(), productId, 0, view).has_value(), downloaded);
    }

    void receiverGoneBeforeTheReply() {
        // With true as the last argument the stub takes the request but does not answer, which
        // keeps the download pending for as long as the case needs.
        StubImageEndpoint silent(200, picture, true);
        auto db = database(silent.url());
        auto* receiver = new QObject;
        bool completed = false;
        // The download is not owned here. The QPointer turns null when the object is destroyed and
        // so shows when that happens.
        QPointer<SaveImageLocally> download = new SaveImageLocally(
            db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120, ImagesNames::DISCOUNTS_RENDERER,
            [&completed] { completed = true; }, receiver);
        // Runs the event loop until the request has arrived, so that the receiver is deleted
        // between request and reply.
        QTRY_COMPARE(silent.requests.size(), 1);
        delete receiver;
        // Checked without returning to the event loop: the download ends together with its
        // receiver, not some time later.
        QVERIFY(download.isNull());
        // The closed connection reaches the stub only through the event loop, hence the waiting
        // form.
        QTRY_COMPARE(silent.disconnects, 1);
        QVERIFY(!completed);
    }

    void silentEndpointGivesUp() {
        StubImageEndpoint silent(200, picture, true);
        auto db = database(silent.url());
        // Has to be set before the download starts. 200 ms keeps the case short, as the stub stays
        // silent and only this limit ends the wait.
        db->context().timeouts.pictureSilence = std::chrono::milliseconds(200);
        QVERIFY(!runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                             ImagesNames::DISCOUNTS_RENDERER));
        QCOMPARE(silent.requests.size(), 1);
        QCOMPARE(db->count(QStringLiteral("images")), qint64(0));
    }

    void completionMayDeleteTheReceiver() {
        StubImageEndpoint endpoint(200, picture);
        auto db = database(endpoint.url());
        QPointer<QObject> receiver = new QObject;
        // The completion deletes the receiver while the download is still calling it. Since a
        // download goes with its receiver, code that runs after the completion must not count on
        // either object.
        QPointer<SaveImageLocally> download = new SaveImageLocally(
            db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120, ImagesNames::DISCOUNTS_RENDERER,
            [&receiver] { delete receiver.data(); }, receiver.data());
        QTRY_VERIFY(receiver.isNull());
        QTRY_VERIFY(download.isNull());
        // The row is there although the receiver went away in the completion, so the picture is
        // not lost with it.
        QCOMPARE(db->count(QStringLiteral("images")), qint64(1));
    }

    void databaseFailures() {
        StubImageEndpoint endpoint(200, picture);
        auto db = database(endpoint.url());
        QVERIFY(runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                            ImagesNames::DISCOUNTS_RENDERER));
        const QString file = listPicture(db->context(), 57);

        // A recorded file that went missing is no picture.
        QVERIFY(QFile::rename(file, file + QStringLiteral(".moved")));
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
        QVERIFY(QFile::rename(file + QStringLiteral(".moved"), file));

        // Without a database the lookup answers none, once; a download keeps its file but
        // records nothing and reports nothing.
        QVERIFY(QFile::remove(db->shippedFile()));
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
        // Product 58 has not been stored before, so the file found below can only come from this
        // download. The call reports false because the completion is not called.
        QVERIFY(!runDownload(db->context(), 12, 58, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                             ImagesNames::DISCOUNTS_RENDERER));
        QCOMPARE(fileContent(listPicture(db->context(), 58)), picture);
    }

    // A merge may hold the write lock for seconds: the picture's record waits it out on the
    // picture worker, never on the interface thread, and is kept once the lock ends.
    void recordWaitsForTheLockOffTheInterfaceThread() {
        StubImageEndpoint endpoint(200, picture);
        auto db = database(endpoint.url());
        // Counting opens the database and so makes the working copy, which the raw connection
        // below expects to exist.
        QCOMPARE(db->count(QStringLiteral("images")), qint64(0));
        sqlite3* writer =
            SqlCipher::open(db->workingFile(), DatabaseKey::derive(db->context().settings.databasePassword),
                            SqlCipher::OpenMode::Existing);
        QVERIFY(writer);
        // From here on no other connection can write until the COMMIT in the hook.
        QVERIFY(SqlCipher::exec(writer, "BEGIN EXCLUSIVE"));
        // Atomic because the hook runs on another thread than the checks. Null means that nobody
        // has waited yet.
        std::atomic<QThread*> waiter = nullptr;
        bool downloaded = false;
        {
            WaitHook hook([&] {
                QThread* none = nullptr;
                // The first wait stores its thread and ends the lock; later ones find the pointer
                // set and do nothing, so COMMIT runs once. A failed exchange overwrites its
                // expected value, which is why that is a fresh local on each call.
                if (waiter.compare_exchange_strong(none, QThread::currentThread()))
                    SqlCipher::exec(writer, "COMMIT");
            });
            downloaded = runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                                     ImagesNames::DISCOUNTS_RENDERER);
        }
        // Closed after the hook's scope has ended, as the hook uses this connection, and before
        // the checks, which may return early.
        sqlite3_close_v2(writer);
        QVERIFY(downloaded);
        // Without this check the case would also pass if the lock had not been met at all.
        QVERIFY(waiter.load());
        QVERIFY(waiter.load() != QThread::currentThread());
        QCOMPARE(db->count(QStringLiteral("images")), qint64(1));
    }

    // The rows of a list look up over one connection that lasts until control is back in
    // the event loop; the answers are those of a lookup of its own.
    void listLookupsShareOnePass() {
        StubImageEndpoint endpoint(200, picture);
        auto db = database(endpoint.url());
        QVERIFY(runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                            ImagesNames::DISCOUNTS_RENDERER));
        // The answer of a single lookup is the measure for the shared one.
        const std::optional<QUrl> expected = lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS);
        QVERIFY(expected);
        PictureLookups lookups(db->context());
        QCOMPARE(lookups.lookUp(57, 0, ImagesNames::VIEW_DISCOUNTS), expected);
        QCOMPARE(lookups.lookUp(57, 1, ImagesNames::VIEW_DETAIL), std::nullopt);
        QCOMPARE(lookups.lookUp(58, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
        // An invalid product id is answered with none and does not disturb the pass.
        QCOMPARE(lookups.lookUp(QVariant(), 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);

        // After the pass nothing holds the database: one gone since is noticed.
        QCoreApplication::processEvents();
        QFile::remove(db->workingFile());
        QFile::remove(db->shippedFile());
        QCOMPARE(lookups.lookUp(57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
    }

    // A picture far larger than asked for is kept at the size asked for; one about that size
    // is kept as it came.
    void farLargerPictureIsStoredAtTheSizeAskedFor_data() {
        // The size asked for is 80 x 120 in each row. Fitting keeps the shape: for 1000 x 500 the
        // smaller of 80/1000 and 120/500 is 0.08, which gives 80 x 40. 150 x 230 is less than
        // twice the size in both directions and stays as sent.
        QTest::addColumn<QSize>("sent");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("ten times larger") << QSize(800, 1200) << false << QSize(80, 120) << false;
        QTest::newRow("wider shape, fitted") << QSize(1000, 500) << false << QSize(80, 40) << false;
        QTest::newRow("transparent, ten times") << QSize(800, 1200) << true << QSize(80, 120) << false;
        QTest::newRow("a little larger") << QSize(150, 230) << false << QSize(150, 230) << true;
        QTest::newRow("smaller") << QSize(40, 60) << false << QSize(40, 60) << true;
    }

    void farLargerPictureIsStoredAtTheSizeAskedFor() {
        QFETCH(QSize, sent);
        QFETCH(bool, transparent);
        QFETCH(QSize, stored);
        QFETCH(bool, unchanged);
        const QByteArray body = makePicture(sent, transparent);
        StubImageEndpoint endpoint(200, body);
        auto db = database(endpoint.url());
        QVERIFY(runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120,
                            ImagesNames::DISCOUNTS_RENDERER));
        const QString file = listPicture(db->context(), 57);
        QByteArray format;
        QCOMPARE(pictureSize(file, &format), stored);
        // Compared as a bool, since the larger pictures are expected to differ from what was sent.
        QCOMPARE(fileContent(file) == body, unchanged);
        // A scaled picture is encoded anew: as JPEG, or as PNG when it is transparent, because
        // JPEG has no alpha channel.
        if (!unchanged)
            QCOMPARE(format, transparent ? QByteArray("png") : QByteArray("jpeg"));
    }

    // Beyond its limit the cache drops the least recently shown pictures first, never the
    // one just stored; what it dropped is downloaded again when shown.
    void cacheKeepsWithinItsLimit() {
        // The same bytes are served for each product, so all files are equally large and the limit
        // can be counted in pictures.
        StubImageEndpoint endpoint(200, makePicture(QSize(60, 90), false, Qt::darkMagenta));
        auto db = database(endpoint.url());
        for (qint64 product : {1, 2, 3})
            QVERIFY(showPicture(db->context(), 10 + product, product));
        const auto file = [&db](qint64 product) -> QString { return listPicture(db->context(), product); };
        const qint64 one = QFileInfo(file(1)).size();
        QVERIFY(one > 0);
        // Ages 100 seconds apart give a clear order, with product 1 the oldest, that does not
        // depend on how finely the file system keeps times.
        QVERIFY(shownSecondsAgo(file(1), 300));
        QVERIFY(shownSecondsAgo(file(2), 200));
        QVERIFY(shownSecondsAgo(file(3), 100));
        // This hit has to renew the time of product 1, which leaves product 2 as the one shown
        // longest ago. The request count confirms that nothing was downloaded.
        QVERIFY(showPicture(db->context(), 11, 1)); // shown now, from the cache
        QCOMPARE(endpoint.requests.size(), 3);

        PictureQueue& queue = PictureQueue::of(_network);
        // With files of 200 bytes the limit is 700: four pictures take 800, and dropping one
        // brings that to 600. So exactly one has to go.
        queue.setCacheLimit(one * 7 / 2); // room for three and a half
        QVERIFY(showPicture(db->context(), 14, 4));
        // The queue belongs to the shared network manager, so the small limit would otherwise
        // reach into the cases that follow.
        queue.setCacheLimit(PictureCache::DEFAULT_LIMIT);

        QVERIFY(QFile::exists(file(1)));
        QVERIFY(!QFile::exists(file(2)));
        QVERIFY(QFile::exists(file(3)));
        QVERIFY(QFile::exists(file(4)));
        QCOMPARE(lookUp(db->context(), 2, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
        QVERIFY(showPicture(db->context(), 12, 2));
        // Three downloads at the start, one for product 4 and one more for product 2 make five.
        QCOMPARE(endpoint.requests.size(), 5);
        // The database file and other files of the storage folder are no pictures.
        QVERIFY(QFile::exists(db->workingFile()));
    }

    void removedWhenItsProductLeaves() {
        StubImageEndpoint endpoint(200, picture);
        auto db = database(endpoint.url());
        QVERIFY(showPicture(db->context(), 12, 57));
        QVERIFY(showPicture(db->context(), 13, 58));
        QVERIFY(runDownload(db->context(), 12, 57, 0, ImagesNames::VIEW_SALES, 60, 90,
                            ImagesNames::SALES_RENDERER));

        QList<bool> outcomes;
        // The list names the products that stay, not those to remove: 58 keeps its picture and 57
        // loses both of its own, in the discounts and the sales view.
        DeleteImages(db->context(), {58},
                     {ImagesNames::VIEW_DISCOUNTS, ImagesNames::VIEW_SALES, ImagesNames::VIEW_DETAIL},
                     [&outcomes](bool ok) { outcomes.append(ok); });
        // The list is complete when the call returns, without any event loop, and a callback
        // called twice would show as a second entry.
        QCOMPARE(outcomes, QList<bool>{true});
        QCOMPARE(pictureFiles(db->storageDir()),
                 QStringList{QFileInfo(listPicture(db->context(), 58)).fileName()});
        QCOMPARE(lookUp(db->context(), 57, 0, ImagesNames::VIEW_DISCOUNTS), std::nullopt);
        QVERIFY(lookUp(db->context(), 58, 0, ImagesNames::VIEW_DISCOUNTS));

        // Shown again, product 57 is downloaded afresh.
        QVERIFY(showPicture(db->context(), 12, 57));
        // Three downloads before the removal and one after it.
        QCOMPARE(endpoint.requests.size(), 4);
    }
};

// Provides a QCoreApplication, whose event loop the network replies and the waiting checks need.
// QImage works without a GUI application, so no display is required.
QTEST_GUILESS_MAIN(TestImageCache)
#include "tst_imagecache.moc"
