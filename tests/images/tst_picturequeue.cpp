// SPDX-License-Identifier: GPL-3.0-or-later
// Picture downloads wait their turn, end at their limits and when nobody wants them, and
// never keep a command from leaving.

#include "ImagesNames.h"
#include "InsertNewUser.h"
#include "PictureQueue.h"
#include "ReferenceServer.h"
#include "SaveImageLocally.h"
#include "ServerCommands.h"
#include "StubImageEndpoint.h"
#include "TestDatabase.h"
#include "TricklePeer.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

struct Downloads {
    QList<QPointer<SaveImageLocally>> started;
    int completed = 0;

    void start(const AppContext& context, int count, QObject* receiver = nullptr) {
        for (int i = 1; i <= count; ++i) {
            started.append(new SaveImageLocally(
                context, 100 + i, i, 0, ImagesNames::VIEW_DISCOUNTS, 80, 120, ImagesNames::DISCOUNTS_RENDERER,
                [this] { ++completed; }, receiver));
        }
    }
    bool allGone() const {
        return std::all_of(started.cbegin(), started.cend(), [](const auto& d) { return d.isNull(); });
    }
};

} // namespace

class TestPictureQueue : public QObject {
    Q_OBJECT

private slots:
    void atMostTwoAtATimeAndCancelledOnesMakeRoom() {
        QNetworkAccessManager network;
        StubImageEndpoint silent(200, {}, true);
        DeploymentSettings settings = TestDatabase::testSettings();
        settings.imageEndpoint = silent.url();
        TestDatabase db(settings);
        db.context().network = &network;
        PictureQueue& queue = PictureQueue::of(network);

        auto* receiver = new QObject;
        Downloads downloads;
        downloads.start(db.context(), 6, receiver);
        QTRY_COMPARE(silent.requests.size(), PictureQueue::MAX_RUNNING);
        QCOMPARE(queue.running(), 2);
        QCOMPARE(queue.waiting(), 4);

        // A cancelled download closes its connection and hands its turn on.
        downloads.started.at(0)->cancel();
        QTRY_COMPARE(silent.disconnects, 1);
        QTRY_COMPARE(silent.requests.size(), 3);
        QVERIFY(silent.requests.at(2).contains("id=103&"));
        // One that waits and is no longer wanted never asks.
        downloads.started.at(3)->cancel();
        QCOMPARE(queue.waiting(), 2);

        // The screen goes: everything of it ends, and nothing is left waiting.
        delete receiver;
        QCOMPARE(queue.running(), 0);
        QCOMPARE(queue.waiting(), 0);
        QTRY_VERIFY(downloads.allGone());
        QTRY_COMPARE(silent.disconnects, 3);
        QCOMPARE(silent.requests.size(), 3);
        QCOMPARE(downloads.completed, 0);
    }

    // A download ends when nothing arrives for too long, and when the whole transfer takes
    // too long even though bytes keep coming; the next one then gets its turn.
    void limits_data() {
        QTest::addColumn<bool>("trickle");
        QTest::newRow("silence") << false;
        QTest::newRow("trickle") << true;
    }

    void limits() {
        QFETCH(bool, trickle);
        QNetworkAccessManager network;
        StubImageEndpoint silent(200, {}, true);
        TricklePeer trickling(9, "/kivora/image.php", 20ms);
        DeploymentSettings settings = TestDatabase::testSettings();
        settings.imageEndpoint = trickle ? trickling.url(QStringLiteral("/kivora/image.php")) : silent.url();
        TestDatabase db(settings);
        db.context().network = &network;
        db.context().timeouts.pictureSilence = trickle ? 60s : 200ms;
        db.context().timeouts.pictureTotal = trickle ? 300ms : 60s;

        Downloads downloads;
        downloads.start(db.context(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(downloads.allGone(), 10000);
        QCOMPARE(downloads.completed, 0);
        QCOMPARE(trickle ? trickling.picturesAsked : int(silent.requests.size()), 3);
        QTRY_COMPARE(trickle ? trickling.picturesClosed : silent.disconnects, 3);
        QCOMPARE(db.count(QStringLiteral("images")), 0);
        QVERIFY(QDir(db.storageDir() + QStringLiteral("/pictures")).entryList(QDir::Files).isEmpty());
    }

    // Six pictures trickle at a byte a second from the same host as the server endpoint,
    // with limits that would let them go on for minutes; a sign-in still reaches the server
    // while every one of them is still open, and completes.
    void signInLeavesWhilePicturesTrickle() {
        ReferenceServer server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        TricklePeer front(server.port(), "/kivora/image.php", 1s);
        DeploymentSettings settings = server.settings();
        for (QUrl* url : {&settings.serverEndpoint, &settings.imageEndpoint, &settings.reachabilityUrl})
            url->setPort(front.url(QStringLiteral("/")).port());
        TestDatabase db(settings);
        QNetworkAccessManager network;
        db.context().network = &network;
        db.context().timeouts.pictureSilence = 10min;
        db.context().timeouts.pictureTotal = 10min;

        Downloads downloads;
        downloads.start(db.context(), 6);
        QTRY_COMPARE(front.picturesAsked, PictureQueue::MAX_RUNNING);
        QVERIFY(server.clearReceivedRequests());

        const auto signInArrived = [&server] {
            for (const QJsonValue& request : server.receivedRequests()) {
                if (request[QStringLiteral("fields")][QStringLiteral("command")].toString() ==
                    QLatin1String("1"))
                    return true;
            }
            return false;
        };
        int calls = 0;
        bool success = false;
        QElapsedTimer clock;
        clock.start();
        const ReferenceServer::Member member = server.member(0);
        InsertNewUser(
            db.context(), Credentials{member.phoneNumber, member.pin}, true,
            [](const QString& key) { return key; },
            [&calls, &success](bool ok, const QString&) {
                ++calls;
                success = ok;
            });
        QTRY_VERIFY_WITH_TIMEOUT(signInArrived(), 5000);
        qInfo("sign-in reached the server after %lld ms", clock.elapsed());
        QCOMPARE(front.picturesClosed, 0);
        QCOMPARE(front.picturesOpen(), front.picturesAsked);
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 30000);
        QVERIFY(success);
        QCOMPARE(front.picturesClosed, 0);
        QCOMPARE(downloads.completed, 0);

        for (const QPointer<SaveImageLocally>& download : std::as_const(downloads.started)) {
            if (download)
                download->cancel();
        }
        QTRY_VERIFY(downloads.allGone());
        QTRY_COMPARE(front.picturesClosed, PictureQueue::MAX_RUNNING);
    }

    // exit() with pictures being stored and the access manager never destroyed: the
    // worker must not decode on while the image plugins' statics end.
    void exitWhileStoringEndsCleanly() {
        QTemporaryDir storage;
        QVERIFY(storage.isValid());
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral(KIVORA_EXIT_WHILE_STORING), {storage.path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPictureQueue)
#include "tst_picturequeue.moc"
