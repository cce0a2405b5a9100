// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountScreens.h"

#include "KivoraHomeView.h"

// Builds the account view models as children of this object and ties them to the home view. Each
// takes its handle from the home view, or null without one; density changes then flow to the sales
// history, and form changes hide the PINs.
AccountScreens::AccountScreens(const AppContext& context, KivoraAppState& app, UiTexts* texts,
                               DeviceSizes* sizes, KivoraHomeView* home,
                               LoginComponent::RegisterForPush registerForPushNotification, QObject* parent)
    : QObject(parent)
    , _login(new LoginComponent(context, app, home ? home->loginComponent() : nullptr, texts,
                                std::move(registerForPushNotification), sizes, this))
    , _settings(new SettingsComponent(context, home ? home->settingsComponent() : nullptr, texts, this))
    , _sales(new SalesHistory(context, app, home ? home->salesHistory() : nullptr, texts, sizes, this))
    , _card(new MemberCard(context, home ? home->memberCard() : nullptr, this)) {
    if (!home)
        return;
    // Set once by hand, because the signal reports only later changes.
    _sales->setDensityClass(home->densityClass());
    connect(home, &KivoraHomeView::densityClassChanged, _sales,
            [this, home] { _sales->setDensityClass(home->densityClass()); });
    _loginPin = new PinVisibility(texts, this);
    _settingsPin = new PinVisibility(texts, this);
    // Only an emptied PIN hides the digits, so typing leaves them as the user chose.
    connect(_login, &LoginComponent::pinChanged, _loginPin, [this] {
        if (_login->pin().isEmpty())
            _loginPin->hide();
    });
    connect(_settings, &SettingsComponent::detailsChanged, _settingsPin, &PinVisibility::hide);
}
