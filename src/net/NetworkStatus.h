// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

struct AppContext;
class QNetworkReply;

// One-shot reachability probe: asks the settings' reachability URL once and reports
// whether it answered. Any HTTP answer, error statuses included, and a failed TLS
// handshake count as reachable; a connection or time-out failure does not. Reports exactly
// once, always through the event loop, and then deletes itself; while it reports, failure()
// says why it failed.
class NetworkStatus : public QObject {
    Q_OBJECT

public:
    explicit NetworkStatus(const AppContext& context, QObject* parent = nullptr);

    // Why the probe got no answer: "no network" (no route, no name, no interface) or "the
    // server did not answer" (a reachable host refused, closed or kept silent), with Qt's
    // error; empty after an answer.
    QByteArray failure() const { return _failure; }

signals:
    void NetworkStatusSignal(bool available);

private:
    void onFinished();
    void report(bool available);

    QPointer<QNetworkReply> _reply;
    QByteArray _failure;
    bool _reported = false;
};
