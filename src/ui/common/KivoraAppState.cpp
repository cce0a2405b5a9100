// SPDX-License-Identifier: GPL-3.0-or-later
#include "KivoraAppState.h"

// Setters for the shared flags: an unchanged value is dropped silently, and a new one is stored
// before its signal, so that listeners already read it.
void KivoraAppState::setIsTheFirstTimeAppOpened(bool value) {
    if (_firstTime == value)
        return;
    _firstTime = value;
    emit isTheFirstTimeAppOpenedChanged();
}

void KivoraAppState::setIsAppInForeground(bool value) {
    if (_foreground == value)
        return;
    _foreground = value;
    emit isAppInForegroundChanged();
}

void KivoraAppState::setIsUserLogIn(bool value) {
    if (_userLogIn == value)
        return;
    _userLogIn = value;
    emit isUserLogInChanged();
}
