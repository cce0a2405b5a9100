// SPDX-License-Identifier: GPL-3.0-or-later
#include "PinnedNetworkAccess.h"

#include "KivoraLog.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace {

// Puts TLS rules on the requests of a QNetworkAccessManager: createRequest() sets the protocol
// floor and peer verification for https, then hooks two signals of the reply. onSslErrors() runs
// when Qt's verification objects and decides whether a pinned key makes up for a missing
// authority; onEncrypted() runs once the handshake is through and asks for a pinned key in the
// chain. Both leave the reason for a refusal on the reply itself, in a dynamic property of this
// name that refusal() reads, so it lives as long as the reply. Without pins, Qt's verification
// decides alone.
constexpr const char* refusalProperty = "kivoraTlsRefusal";

void refuse(QNetworkReply* reply, const QString& why) {
    qCWarning(lcNet, "TLS: %s refused: %s", qPrintable(reply->url().host()), qPrintable(why));
    // Set before abort(), which can emit finished() at once: a handler of that signal may already
    // ask refusal() for the reason.
    reply->setProperty(refusalProperty, why);
    reply->abort();
}

} // namespace

PinnedNetworkAccess::PinnedNetworkAccess(QList<QByteArray> pins, QObject* parent)
    : QNetworkAccessManager(parent)
    , _pins(std::move(pins)) {}

QByteArray PinnedNetworkAccess::pinOf(const QSslCertificate& certificate) {
    const QByteArray info = certificate.publicKey().toDer();
    // A key that cannot be encoded gives an empty pin, not the hash of empty input, which would be
    // the same for every such certificate.
    return info.isEmpty() ? QByteArray() : QCryptographicHash::hash(info, QCryptographicHash::Sha256);
}

QString PinnedNetworkAccess::refusal(const QNetworkReply& reply) {
    return reply.property(refusalProperty).toString();
}

// Works as an allow list: a single error outside it, such as a host name mismatch or an expired
// date, makes the answer false. An empty list gives true.
bool PinnedNetworkAccess::onlyAuthorityErrors(const QList<QSslError>& errors) {
    for (const QSslError& error : errors) {
        switch (error.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
            break;
        default:
            return false;
        }
    }
    return true;
}

bool PinnedNetworkAccess::pinned(const QList<QSslCertificate>& chain) const {
    // One match anywhere in the chain is enough, so pinning an issuer's key covers the server
    // certificates issued under it.
    for (const QSslCertificate& certificate : chain) {
        if (_pins.contains(pinOf(certificate)))
            return true;
    }
    return false;
}

QNetworkReply* PinnedNetworkAccess::createRequest(Operation operation, const QNetworkRequest& original,
                                                  QIODevice* outgoingData) {
    QNetworkRequest request(original);
    if (request.url().scheme() == QLatin1String("https")) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, outgoingData);
    // Both are delivered while the connection's thread waits, so what they decide holds
    // before the request goes out.
    connect(reply, &QNetworkReply::sslErrors, reply,
            [this, reply](const QList<QSslError>& errors) { onSslErrors(reply, errors); });
    connect(reply, &QNetworkReply::encrypted, reply, [this, reply] { onEncrypted(reply); });
    return reply;
}

void PinnedNetworkAccess::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors) const {
    // Only the key the server has just proved it holds: the rest of a chain nobody vouches
    // for is whatever the server chose to send.
    const QList<QSslCertificate> chain = reply->sslConfiguration().peerCertificateChain();
    if (!_pins.isEmpty() && !chain.isEmpty() && onlyAuthorityErrors(errors) &&
        _pins.contains(pinOf(chain.first()))) {
        // Waives just the errors judged above. The handshake then goes on to onEncrypted(), where
        // the same first certificate matches again.
        reply->ignoreSslErrors(errors);
        return;
    }
    QStringList why;
    for (const QSslError& error : errors)
        why.append(error.errorString());
    qCWarning(lcNet, "TLS: the certificate of %s is refused: %s", qPrintable(reply->url().host()),
              qPrintable(why.join(QStringLiteral("; "))));
    // No abort() is needed here: a handshake whose errors are not ignored fails by itself, and the
    // property only keeps the reason.
    reply->setProperty(refusalProperty, why.join(QStringLiteral("; ")));
}

void PinnedNetworkAccess::onEncrypted(QNetworkReply* reply) const {
    if (_pins.isEmpty())
        return;
    if (!pinned(reply->sslConfiguration().peerCertificateChain()))
        refuse(reply, QStringLiteral("no key of its certificate chain is pinned"));
}
