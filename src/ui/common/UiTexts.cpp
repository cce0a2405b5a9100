// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiTexts.h"

// Replaces the whole map before emitting, so listeners read new texts.
void UiTexts::setCurrentLang(const QHash<QString, QString>& texts) {
    _texts = texts;
    emit langUpdate();
}
