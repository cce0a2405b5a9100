// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LoginComponent.h"
#include "MemberCard.h"
#include "PinVisibility.h"
#include "SalesHistory.h"
#include "SettingsComponent.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <functional>

struct AppContext;
class DeviceSizes;
class KivoraAppState;
class KivoraHomeView;
class UiTexts;

// The account screens' view models, made once and wired to the home view's handles: the
// login screen, the settings screen and the purchase history, which follows the view's
// density class.
//
//     AccountScreens account(context, appState, &texts, &deviceSizes, &homeView, registerForPush);
//     // QML: account.loginComponent, account.settingsComponent, account.salesHistory
class AccountScreens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(LoginComponent* loginComponent READ loginComponent CONSTANT)
    Q_PROPERTY(SettingsComponent* settingsComponent READ settingsComponent CONSTANT)
    Q_PROPERTY(SalesHistory* salesHistory READ salesHistory CONSTANT)
    Q_PROPERTY(MemberCard* memberCard READ memberCard CONSTANT)
    Q_PROPERTY(PinVisibility* loginPin READ loginPin CONSTANT)
    Q_PROPERTY(PinVisibility* settingsPin READ settingsPin CONSTANT)

public:
    AccountScreens(const AppContext& context, KivoraAppState& app, UiTexts* texts, DeviceSizes* sizes,
                   KivoraHomeView* home, LoginComponent::RegisterForPush registerForPushNotification,
                   QObject* parent = nullptr);

    LoginComponent* loginComponent() const { return _login; }
    SettingsComponent* settingsComponent() const { return _settings; }
    SalesHistory* salesHistory() const { return _sales; }
    MemberCard* memberCard() const { return _card; }
    // Whether each screen's PIN shows its digits: hidden again when the login form is cleared
    // and when the settings read the stored details anew.
    PinVisibility* loginPin() const { return _loginPin; }
    PinVisibility* settingsPin() const { return _settingsPin; }

private:
    LoginComponent* _login;
    SettingsComponent* _settings;
    SalesHistory* _sales;
    MemberCard* _card;
    PinVisibility* _loginPin;
    PinVisibility* _settingsPin;
};
