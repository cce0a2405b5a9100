// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedStart.h"

#include "Kivora.h"
#include "KivoraHomeView.h"
#include "LoginComponent.h"

#include <QTimer>

#include <cstdio>

// Follows the client's signals, prints a state line whenever it differs from the last one, and
// signs in once when the login screen is ready. The constructor ties four change signals to
// changed() and then calls it itself, so that a client already settled by then is handled too.
// changed() reports first and decides on the sign-in afterwards.
ScriptedStart::ScriptedStart(Kivora& kivora, QString phoneNumber, QString pin, bool reportState,
                             QObject* parent)
    : QObject(parent)
    , _kivora(kivora)
    , _phoneNumber(std::move(phoneNumber))
    , _pin(std::move(pin))
    , _reportState(reportState) {
    LoginComponent* login = _kivora.accountScreens()->loginComponent();
    connect(_kivora.homeView(), &KivoraHomeView::currentStateChanged, this, &ScriptedStart::changed);
    connect(&_kivora, &Kivora::busyChanged, this, &ScriptedStart::changed);
    connect(&_kivora, &Kivora::splashVisibleChanged, this, &ScriptedStart::changed);
    connect(login, &LoginComponent::currentStateChanged, this, &ScriptedStart::changed);
    changed();
}

void ScriptedStart::changed() {
    LoginComponent* login = _kivora.accountScreens()->loginComponent();
    const QString state = _kivora.homeView()->currentState();
    if (_reportState) {
        const QString line = QStringLiteral("kivora-state: %1 busy=%2 signing-in=%3 splash=%4")
                                 .arg(state.isEmpty() ? QStringLiteral("-") : state)
                                 .arg(_kivora.busy() ? 1 : 0)
                                 .arg(login->connecting() ? 1 : 0)
                                 .arg(_kivora.splashVisible() ? 1 : 0);
        // Several signals can fire for one change; comparing with the last line keeps repeats out
        // of the output.
        if (line != _lastLine) {
            _lastLine = line;
            std::printf("%s\n", qPrintable(line));
            std::fflush(stdout);
        }
    }
    if (_phoneNumber.isEmpty() || _signInSent || !_kivora.started() || _kivora.splashVisible() ||
        _kivora.busy() || state != KivoraHomeView::LOGIN_STATE || login->connecting())
        return;
    // Set before the timer is queued, so a changed() that comes in between cannot queue a second
    // sign-in. It is not reset, so a refused sign-in is not tried again.
    _signInSent = true;
    // After the screen has settled, as a tap would come.
    QTimer::singleShot(0, this, [this, login] {
        login->setPhoneNumber(_phoneNumber);
        login->setPin(_pin);
        login->sendRequest();
    });
}
