// SPDX-License-Identifier: GPL-3.0-or-later
#include "PinVisibility.h"

#include "UiTexts.h"

// Holds the shown flag and sends changed for it as well as for a new language, since the label
// shares that signal.
PinVisibility::PinVisibility(UiTexts* texts, QObject* parent)
    : QObject(parent)
    , _texts(texts) {
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &PinVisibility::changed);
}

QString PinVisibility::label() const {
    return _texts ? _texts->text(QStringLiteral("showPinBtnTitle")) : QString();
}

void PinVisibility::toggle() {
    _shown = !_shown;
    emit changed();
}

void PinVisibility::hide() {
    // Hiding an already hidden PIN sends no signal.
    if (!_shown)
        return;
    _shown = false;
    emit changed();
}
