// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "URLRequestJSONData.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSignalSpy>

// Collects what one request delivers.
class Outcome : public QObject {
    Q_OBJECT

public:
    QList<QJsonObject> replies;

    URLRequestJSONData::Completion completion() {
        // Captures this, so the Outcome must outlive the request.
        return [this](const QJsonObject& reply) {
            replies.append(reply);
            emit delivered();
        };
    }

    bool waitForOne(int ms = 15000) {
        if (replies.isEmpty()) {
            QSignalSpy spy(this, &Outcome::delivered);
            spy.wait(ms);
        }
        // False on a timeout, and also when more than one reply came.
        return replies.size() == 1;
    }

signals:
    void delivered();
};
