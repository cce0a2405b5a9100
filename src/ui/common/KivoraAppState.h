// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

// The state the screens share for the life of the process: three flags and the application's
// signals. None of it is persisted.
class KivoraAppState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(bool isTheFirstTimeAppOpened READ isTheFirstTimeAppOpened WRITE setIsTheFirstTimeAppOpened
                   NOTIFY isTheFirstTimeAppOpenedChanged)
    Q_PROPERTY(bool isAppInForeground READ isAppInForeground WRITE setIsAppInForeground NOTIFY
                   isAppInForegroundChanged)
    Q_PROPERTY(bool isUserLogIn READ isUserLogIn WRITE setIsUserLogIn NOTIFY isUserLogInChanged)

public:
    using QObject::QObject;

    bool isTheFirstTimeAppOpened() const { return _firstTime; }
    void setIsTheFirstTimeAppOpened(bool value);
    bool isAppInForeground() const { return _foreground; }
    void setIsAppInForeground(bool value);
    bool isUserLogIn() const { return _userLogIn; }
    void setIsUserLogIn(bool value);

signals:
    void isTheFirstTimeAppOpenedChanged();
    void isAppInForegroundChanged();
    void isUserLogInChanged();

    // The user opened the client from a push message: the component list and the detail record.
    void pushNotificationSignal(const QStringList& components, const QVariantMap& detail);
    // Show a discount in the detail: a list's discount row or a push message's detail record.
    void detailedDiscountSignal_SHOW(const QVariantMap& discount);
    // The detail has filled its content and may slide in.
    void detailedDiscountSignal_READY();
    // The detail has slid out.
    void detailedDiscountSignal_HIDDEN();

private:
    bool _firstTime = false;
    bool _foreground = true;
    bool _userLogIn = false;
};
