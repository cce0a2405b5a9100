// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include "GetMemberCard.h"

struct AppContext;
class ScreenHandle;
#include "ScreenReads.h"

// The member card shown at the till: the member's card number (the chip id the club gave,
// or the phone number when it gave none) and name, read from the local database whenever a
// showing begins and on every reload, so it shows offline.
class MemberCard : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MemberCardModel)
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY changed)

public:
    // handle: the home view's hold on the card overlay; may be null.
    MemberCard(const AppContext& context, ScreenHandle* handle, QObject* parent = nullptr);

    QString code() const { return _code; }
    QString name() const { return _name; }
    bool hasCode() const { return !_code.isEmpty(); }

    // The card number of a member row: its chip_id as text when it has one, else its
    // phone_number; empty when it has neither.
    static QString cardNumber(const QVariant& chipId, const QVariant& phoneNumber);

    Q_INVOKABLE void read();
    // The reads of a reload go through reads, on its worker, from now on (else at once).
    void setScreenReads(ScreenReads* reads) { _reads = reads; }

signals:
    void changed();

private:
    void reload();
    void show(const MemberCardDetails& member);

    const AppContext& _context;
    QPointer<ScreenReads> _reads;
    QString _code;
    QString _name;
};
