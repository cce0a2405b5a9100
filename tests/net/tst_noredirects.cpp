// SPDX-License-Identifier: GPL-3.0-or-later
// No request of the client follows a redirect: a redirect to another host is a failed
// request, and nothing reaches that host.

#include "DesktopPushExtension.h"
#include "ImagesNames.h"
#include "Languages.h"
#include "NetworkStatus.h"
#include "RawHttpPeer.h"
#include "RequestOutcome.h"
#include "SaveImageLocally.h"
#include "TestDatabase.h"
#include "URLRequestJSONData.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The kind of request under test. It selects the body of the redirecting answer in bodyFor() and
// the branch of redirectIsAFailure() that triggers the request and checks its failure.
enum class Kind { Command, Probe, Picture, LanguageFile, PushRegistration, PushPoll };

// Encodes a real picture in memory, 40 by 60 like the numbers passed to SaveImageLocally below, so
// that a download cannot fail merely because the bytes are no image.
QByteArray pngPicture() {
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the redirecting answer carries: a body that would be taken, were it not a redirect.
QByteArray bodyFor(Kind kind) {
    switch (kind) {
    case Kind::Command:
    case Kind::Probe:
        return QByteArrayLiteral(R"({"key":"abcdeT1afghijT2bklmnoT3cpqrstuvw","error":0})");
    case Kind::Picture:
        return pngPicture();
    case Kind::LanguageFile:
        return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<xml><lang><connecting>elsewhere</connecting></lang></xml>");
    case Kind::PushRegistration:
        return QByteArrayLiteral(R"({"registration_id":"from-elsewhere"})");
    case Kind::PushPoll:
        return QByteArrayLiteral(R"({"messages":["a:mass_discounts"]})");
    }
    return {};
}

} // namespace

// Lets Kind travel through the QVariant based test table. The macro specialises a Qt template and
// so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Kind)

class TestNoRedirects : public QObject {
    Q_OBJECT

    QNetworkAccessManager _network;

    // Another host on loopback, where a followed redirect would land.
    struct FarHost {
        QTcpServer server;
        int connections = 0;
        FarHost() {
            QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
                while (QTcpSocket* socket = server.nextPendingConnection()) {
                    // Counted on connecting, before any byte is read, so even a connection that
                    // sends nothing shows up.
                    ++connections;
                    socket->close();
                    socket->deleteLater();
                }
            });
            server.listen(QHostAddress(QStringLiteral("127.0.0.2")));
        }
        // Valid only while the server listens, since the port is chosen by the system in the
        // constructor.
        QByteArray url() const {
            return "http://127.0.0.2:" + QByteArray::number(server.serverPort()) + "/x";
        }
    };

    // Builds the complete answer by hand. Content-Length is taken from the body, so the answer is
    // well formed and a client that ignored the status could read the body to its end.
    static QByteArray redirect(int status, const QByteArray& location, const QByteArray& body) {
        return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
               "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private slots:
    // Moves the standard locations to test directories, away from the data of the user who runs
    // the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void redirectIsAFailure_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("status");
        const std::pair<const char*, Kind> kinds[] = {
            {"command", Kind::Command},
            {"probe", Kind::Probe},
            {"picture", Kind::Picture},
            {"language file", Kind::LanguageFile},
            {"push registration", Kind::PushRegistration},
            {"push poll", Kind::PushPoll},
        };
        for (const auto& [name, kind] : kinds) {
            // Six kinds with four statuses give 24 rows, named like "command, 301". Clients
            // commonly turn a POST into a GET after 301 or 302, while 307 and 308 keep method and
            // body, so both behaviours are covered.
            for (int status : {301, 302, 307, 308})
                QTest::addRow("%s, %d", name, status) << kind << status;
        }
    }

    void redirectIsAFailure() {
        QFETCH(Kind, kind);
        QFETCH(int, status);
        FarHost far;
        QVERIFY(far.server.isListening());
        RawHttpPeer peer;
        const QByteArray answer = redirect(status, far.url(), bodyFor(kind));
        peer.answerWith(answer);
        if (kind == Kind::Probe)
            peer.probeAnswer = answer;

        DeploymentSettings settings = TestDatabase::testSettings();
        settings.serverEndpoint = peer.url(QStringLiteral("/kivora/api.php"));
        settings.reachabilityUrl = peer.url(QStringLiteral("/ping"));
        settings.imageEndpoint = peer.url(QStringLiteral("/kivora/image.php"));
        settings.keyTokens = QStringList{QStringLiteral("T1a"), QStringLiteral("T2b"), QStringLiteral("T3c")};
        TestDatabase db(settings);
        AppContext& context = db.context();
        context.network = &_network;
        context.timeouts.serverReply = 10s;
        context.timeouts.pushRetryFirst = 10s; // no second poll within the test

        switch (kind) {
        case Kind::Command: {
            Outcome outcome;
            URLRequestJSONData::send(context, {{QStringLiteral("pin"), QStringLiteral("1234")}}, 1,
                                     outcome.completion());
            QVERIFY(outcome.waitForOne());
            QCOMPARE(outcome.replies.first(), (QJsonObject{{QStringLiteral("serverError"), true}}));
            QCOMPARE(peer.posts.size(), 1);
            break;
        }
        case Kind::Probe: {
            // The probe only asks whether the network is there; a redirect is an answer, and
            // not followed. The command then goes to the server endpoint and nowhere else.
            peer.answerWith(RawHttpPeer::response(200, bodyFor(kind)));
            Outcome outcome;
            URLRequestJSONData::send(context, {}, 5, outcome.completion());
            QVERIFY(outcome.waitForOne());
            QCOMPARE(peer.probes, 1);
            QCOMPARE(peer.posts.size(), 1);
            break;
        }
        case Kind::Picture: {
            bool completed = false;
            QPointer<SaveImageLocally> download =
                new SaveImageLocally(context, 12, 57, 0, ImagesNames::VIEW_DISCOUNTS, 40, 60,
                                     ImagesNames::DISCOUNTS_RENDERER, [&completed] { completed = true; });
            QTRY_VERIFY_WITH_TIMEOUT(download.isNull(), 10000);
            QVERIFY(!completed);
            QCOMPARE(peer.posts.size(), 1);
            QVERIFY(QDir(QDir(db.storageDir()).filePath(QStringLiteral("pictures")))
                        .entryList(QDir::Files | QDir::Hidden)
                        .isEmpty());
            QCOMPARE(db.count(QStringLiteral("images")), qint64(0));
            break;
        }
        case Kind::LanguageFile: {
            context.paths.applicationDir.clear(); // no shipped file: only the server's copy loads
            Languages lang(context);
            const int before = lang.langUpdateCount();
            lang.updateLanguage(QStringLiteral("lang_bg"));
            QTRY_VERIFY_WITH_TIMEOUT(!lang.loading(), 10000);
            QCOMPARE(peer.posts.size(), 1);
            QCOMPARE(lang.langUpdateCount(), before + 1); // only the one fired at once
            QCOMPARE(lang.text(QStringLiteral("connecting")), QString());
            break;
        }
        case Kind::PushRegistration: {
            DesktopPushExtension extension(context);
            QSignalSpy registered(&extension, &PushExtension::registration);
            QSignalSpy failed(&extension, &PushExtension::error);
            extension.requestRegistration(QStringLiteral("123456789012"));
            QVERIFY(failed.wait(10000));
            QCOMPARE(registered.size(), 0);
            QCOMPARE(extension.registrationId(), QString());
            QVERIFY(!QFile::exists(QDir(db.storageDir()).filePath(QStringLiteral("push_registration.json"))));
            break;
        }
        case Kind::PushPoll: {
            QFile stored(QDir(db.storageDir()).filePath(QStringLiteral("push_registration.json")));
            QVERIFY(stored.open(QIODevice::WriteOnly));
            stored.write(QJsonDocument(QJsonObject{{QStringLiteral("channel"),
                                                    DesktopPushExtension::channelUrl(settings).toString()},
                                                   {QStringLiteral("registration_id"), QStringLiteral("r1")}})
                             .toJson());
            stored.close();
            DesktopPushExtension extension(context);
            QSignalSpy messages(&extension, &PushExtension::message);
            QSignalSpy failed(&extension, &PushExtension::recoverableError);
            QVERIFY(failed.wait(10000));
            QCOMPARE(messages.size(), 0);
            QCOMPARE(peer.posts.size(), 1);
            break;
        }
        }
        QCoreApplication::processEvents();
        QCOMPARE(far.connections, 0);
    }
};

QTEST_GUILESS_MAIN(TestNoRedirects)
#include "tst_noredirects.moc"
