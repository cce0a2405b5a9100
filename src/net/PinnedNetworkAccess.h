// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QSslError>

class QSslCertificate;

// The access manager every request of the client goes through. Over https it asks for
// TLS 1.2 or later and, when the deployment pins keys, accepts a server only if one of
// them is in its certificate chain: checked once the handshake is done and before any
// byte of the request is written (a refused reply ends with OperationCanceledError and
// says why in refusal()). A certificate that no authority vouches for is taken when its
// own key is pinned (the deployment's own identity); a wrong host name or an expired
// certificate never is.
class PinnedNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT

public:
    explicit PinnedNetworkAccess(QList<QByteArray> pins, QObject* parent = nullptr);

    // SHA-256 of the certificate's subject public key info, as pins hold it.
    static QByteArray pinOf(const QSslCertificate& certificate);
    // Why this manager refused the reply's server; empty when it did not.
    static QString refusal(const QNetworkReply& reply);
    // The errors of a handshake that a pinned own identity may pass over.
    static bool onlyAuthorityErrors(const QList<QSslError>& errors);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    bool pinned(const QList<QSslCertificate>& chain) const;
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors) const;
    void onEncrypted(QNetworkReply* reply) const;

    QList<QByteArray> _pins;
};
