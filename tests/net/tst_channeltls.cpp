// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppContext.h"
#include "PinnedNetworkAccess.h"
#include "RawHttpPeer.h"
#include "URLRequestJSONData.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

using namespace std::chrono_literals;

// An HTTPS peer on 127.0.0.1 with a certificate made for these tests alone, answering every
// request with a keyed reply, and counting every byte that reaches it after a handshake.
class TlsPeer : public QObject {
    Q_OBJECT

public:
    TlsPeer(const QSslCertificate& certificate, const QSslKey& key, QSsl::SslProtocol protocol) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(key);
        configuration.setProtocol(protocol);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        _server.setSslConfiguration(configuration);
        connect(&_server, &QSslServer::pendingConnectionAvailable, this, &TlsPeer::accept);
        _server.listen(QHostAddress::LocalHost);
    }

    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/api").arg(_server.serverPort())); }

    int requests = 0;
    qint64 received = 0;

private:
    void accept() {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                const QByteArray bytes = socket->readAll();
                received += bytes.size();
                _buffer += bytes;
                const qsizetype end = _buffer.indexOf("\r\n\r\n");
                const qsizetype length = _buffer.indexOf("Content-Length: ");
                if (end < 0 || length < 0 ||
                    _buffer.size() <
                        end + 4 + _buffer.mid(length + 16, end - length).split('\r').first().toInt())
                    return;
                ++requests;
                _buffer.clear();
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

    QSslKey _key;
    QSslCertificate _authority;
    QSslConfiguration _original;

    static QSslCertificate certificate(const QString& name) {
        QFile file(QStringLiteral(KIVORA_TEST_TLS_DIR "/") + name + QStringLiteral(".crt"));
        return file.open(QIODevice::ReadOnly) ? QSslCertificate(&file, QSsl::Pem) : QSslCertificate();
    }

    static AppContext context(QNetworkAccessManager* network, const RawHttpPeer& probe,
                              const TlsPeer& server) {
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
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        QFile key(QStringLiteral(KIVORA_TEST_TLS_DIR "/peer.key"));
        QVERIFY(key.open(QIODevice::ReadOnly));
        _key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
        _authority = certificate(QStringLiteral("ca"));
        QVERIFY(!_key.isNull() && !_authority.isNull());
        _original = QSslConfiguration::defaultConfiguration();
    }

    void cleanup() { QSslConfiguration::setDefaultConfiguration(_original); }

    // Every refusal comes before the request is written: not a byte of it reaches the peer.
    void certificates_data() {
        QTest::addColumn<QString>("presented");
        QTest::addColumn<bool>("authorityTrusted");
        QTest::addColumn<QString>("pinned"); // the certificate whose key is pinned, or "other"
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("accepted");
        const int modern = QSsl::TlsV1_2OrLater;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const int old = QSsl::TlsV1_1;
        QT_WARNING_POP
        QTest::newRow("trusted") << "trusted" << true << QString() << modern << true;
        QTest::newRow("untrusted") << "trusted" << false << QString() << modern << false;
        QTest::newRow("self-signed") << "selfsigned" << false << QString() << modern << false;
        QTest::newRow("expired") << "expired" << true << QString() << modern << false;
        QTest::newRow("wrong host") << "wronghost" << true << QString() << modern << false;
        QTest::newRow("TLS 1.1") << "trusted" << true << QString() << old << false;
        QTest::newRow("pinned match") << "trusted" << true << "trusted" << modern << true;
        QTest::newRow("pinned own identity") << "selfsigned" << false << "selfsigned" << modern << true;
        QTest::newRow("pinned mismatch, trusted authority")
            << "trusted" << true << "other" << modern << false;
        QTest::newRow("pinned mismatch, self-signed") << "selfsigned" << false << "other" << modern << false;
        QTest::newRow("pinned but expired") << "expired" << false << "expired" << modern << false;
        QTest::newRow("pinned but wrong host") << "wronghost" << false << "wronghost" << modern << false;
    }

    void certificates() {
        QFETCH(QString, presented);
        QFETCH(bool, authorityTrusted);
        QFETCH(QString, pinned);
        QFETCH(int, protocol);
        QFETCH(bool, accepted);
        if (authorityTrusted) {
            QSslConfiguration trusting = _original;
            trusting.addCaCertificate(_authority);
            QSslConfiguration::setDefaultConfiguration(trusting);
        }
        QList<QByteArray> pins{QByteArray(32, '\x5a')};
        if (pinned == QLatin1String("other"))
            pins.append(QByteArray(32, '\x33'));
        else if (!pinned.isEmpty())
            pins.append(PinnedNetworkAccess::pinOf(certificate(pinned)));
        PinnedNetworkAccess network(pinned.isEmpty() ? QList<QByteArray>() : pins);

        RawHttpPeer probe;
        TlsPeer server(certificate(presented), _key, QSsl::SslProtocol(protocol));
        if (!accepted)
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression(QStringLiteral("command 5 failed: TLS handshake failed")));
        const QJsonObject reply = exchange(context(&network, probe, server));
        if (accepted) {
            QCOMPARE(reply.value(QStringLiteral("key")).toString(),
                     QStringLiteral("abcdeT1afghijT2bklmnoT3cpqrstuvw"));
            QCOMPARE(server.requests, 1);
        } else {
            QCOMPARE(reply, (QJsonObject{{QStringLiteral("serverError"), true}}));
            QCOMPARE(server.requests, 0);
            QCOMPARE(server.received, 0);
        }
    }

    // A pin is the SHA-256 of the subject public key info, as openssl computes it.
    void pinIsTheKeyInfoDigest() {
        QFile file(QStringLiteral(KIVORA_TEST_TLS_DIR "/trusted.pin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(PinnedNetworkAccess::pinOf(certificate(QStringLiteral("trusted"))).toBase64(),
                 file.readAll().trimmed());
    }
};

QTEST_GUILESS_MAIN(TestChannelTls)
#include "tst_channeltls.moc"
