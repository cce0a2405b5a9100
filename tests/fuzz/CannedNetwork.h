// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>

// An access manager that never touches a socket: every request gets status 200 and the
// body set for its kind, delivered through the event loop as a real reply would be.
class CannedNetwork : public QNetworkAccessManager {
    Q_OBJECT

public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // The body of every POST and GET; HEAD requests (the reachability probe) get none.
    void setBody(const QByteArray& body) { _body = body; }
    // The Date header of every reply; none when empty.
    void setDate(const QByteArray& date) { _date = date; }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    QByteArray _body;
    QByteArray _date;
};

class CannedReply : public QNetworkReply {
    Q_OBJECT

public:
    CannedReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, const QByteArray& body,
                const QByteArray& date, QObject* parent);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void arrive();

    QByteArray _body;
    qint64 _read = 0;
    bool _aborted = false;
};
