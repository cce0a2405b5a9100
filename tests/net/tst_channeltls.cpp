/*
 * Sends one command over HTTPS to a server living in the same process, first while its certificate
 * is unknown and then while it counts as a trusted CA. context() points the client at two local
 * peers, exchange() turns the asynchronous reply into a return value, and TlsPeer counts the
 * requests it could read in full. Both tests share the certificate and key that initTestCase()
 * loads. Trust is switched through the default SSL configuration of the whole process, so the test
 * that changes it has to put it back.
 */
#include "AppContext.h"
#include "RawHttpPeer.h"
#include "URLRequestJSONData.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

using namespace std::chrono_literals;

// An HTTPS peer on 127.0.0.1 with a certificate made for this test alone, answering
// every request with a keyed reply.
class TlsPeer : public QObject {
    Q_OBJECT

public:
    TlsPeer(const QSslCertificate& certificate, const QSslKey& key) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        _server.setSslConfiguration(configuration);
        connect(&_server, &QSslServer::pendingConnectionAvailable, this, &TlsPeer::accept);
        connect(&_server, &QSslServer::errorOccurred, this, [this] { ++handshakesFailed; });
        // No port is given, so the system picks a free one; url() reads it back from the server
        // and is useful only after this call.
        _server.listen(QHostAddress::LocalHost);
    }

    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/api").arg(_server.serverPort())); }

    int requests = 0;
    int handshakesFailed = 0;

private:
    void accept() {
        // One signal may stand for several waiting connections, so the queue is drained until it
        // returns null.
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // TCP may deliver a request in pieces. They are gathered here until the blank line
                // and the whole body have arrived, and an incomplete request just waits for the
                // next readyRead.
                _buffer += socket->readAll();
                const qsizetype end = _buffer.indexOf("\r\n\r\n");
                const qsizetype length = _buffer.indexOf("Content-Length: ");
                // "Content-Length: " is 16 characters long, so the number starts at length + 16
                // and ends at the next '\r'. With the blank line at 200 and a length of 50, the
                // request is complete at 200 + 4 + 50 = 254 bytes.
                if (end < 0 || length < 0 ||
                    _buffer.size() <
                        end + 4 + _buffer.mid(length + 16, end - length).split('\r').first().toInt())
                    return;
                ++requests;
                // The buffer belongs to the peer and not to a socket, so requests have to come one
                // after another, each starting with it empty.
                _buffer.clear();
                // The key is 32 characters long with T1a, T2b and T3c at offsets 5, 13 and 21, the
                // same tokens that context() configures.
                socket->write(RawHttpPeer::response(200, R"({"key":"abcdeT1afghijT2bklmnoT3cpqrstuvw"})"));
                socket->disconnectFromHost();
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    QSslServer _server;
    QByteArray _buffer;
};

class TestChannelTls : public QObject {
    Q_OBJECT

    QSslCertificate _certificate;
    QSslKey _key;

    AppContext context(QNetworkAccessManager* network, const RawHttpPeer& probe,
                       const TlsPeer& server) const {
        AppContext result;
        result.network = network;
        result.settings.serverEndpoint = server.url();
        result.settings.reachabilityUrl = probe.url(QStringLiteral("/ping"));
        result.settings.credentialSalt = QStringLiteral("tlsSalt99");
        result.settings.keySalt = QStringLiteral("tlsslt");
        result.settings.keyTokens =
            QStringList{QStringLiteral("T1a"), QStringLiteral("T2b"), QStringLiteral("T3c")};
        result.timeouts.serverReply = 10s;
        return result;
    }

    static QJsonObject exchange(const AppContext& context) {
        QJsonObject result;
        bool called = false;
        URLRequestJSONData::send(context, {}, 5, [&](const QJsonObject& reply) {
            result = reply;
            called = true;
        });
        // The wait is longer than the 10 s set as serverReply, so the client's own timeout can
        // report first. An empty object therefore means that no reply came at all, which differs
        // from the serverError record.
        if (!QTest::qWaitFor([&] { return called; }, 15000))
            return {};
        return result;
    }

private slots:
    void initTestCase() {
        // A skip in initTestCase() skips the tests of the whole class.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        QFile certificate(QStringLiteral(KIVORA_TEST_TLS_DIR "/peer.crt"));
        QFile key(QStringLiteral(KIVORA_TEST_TLS_DIR "/peer.key"));
        QVERIFY(certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
        _certificate = QSslCertificate(&certificate, QSsl::Pem);
        _key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
        // Both constructors report unreadable PEM data through a null object, not an error, so
        // this has to be asked for.
        QVERIFY(!_certificate.isNull() && !_key.isNull());
    }

    // The certificate is nobody's: the request fails and no form reaches the peer.
    void untrustedCertificateIsAFailure() {
        RawHttpPeer probe;
        TlsPeer server(_certificate, _key);
        QNetworkAccessManager network;
        QCOMPARE(exchange(context(&network, probe, server)),
                 (QJsonObject{{QStringLiteral("serverError"), true}}));
        // The server hands out a connection only after its handshake, and a request is counted
        // only once read in full, so 0 means the form was never delivered.
        QCOMPARE(server.requests, 0);
    }

    // The same peer, its certificate trusted: the exchange goes through, so the failure
    // above came from the certificate alone.
    void trustedCertificateGoesThrough() {
        const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = original;
        trusting.addCaCertificate(_certificate);
        // Set before the network manager exists and before any request is made, so that the
        // exchange below starts with the added CA.
        QSslConfiguration::setDefaultConfiguration(trusting);
        RawHttpPeer probe;
        TlsPeer server(_certificate, _key);
        QNetworkAccessManager network;
        const QJsonObject reply = exchange(context(&network, probe, server));
        // Restored before the comparisons, because a failing QCOMPARE returns from the function at
        // once and would leave the certificate trusted for later tests.
        QSslConfiguration::setDefaultConfiguration(original);
        QCOMPARE(reply.value(QStringLiteral("key")).toString(),
                 QStringLiteral("abcdeT1afghijT2bklmnoT3cpqrstuvw"));
        QCOMPARE(server.requests, 1);
    }
};

QTEST_GUILESS_MAIN(TestChannelTls)
#include "tst_channeltls.moc"
