// SPDX-License-Identifier: GPL-3.0-or-later
#include "CustomPreloader.h"

#include "UiTexts.h"

// Looks up one text at construction and on each langUpdate, and signals only when it differs from
// the one held. Without the language texts it becomes empty.
CustomPreloader::CustomPreloader(UiTexts* texts, QObject* parent)
    : QObject(parent)
    , _texts(texts) {
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &CustomPreloader::setLangTitles);
    setLangTitles();
}

void CustomPreloader::setLangTitles() {
    const QString text = _texts ? _texts->text(QStringLiteral("connecting")) : QString();
    if (text == _loadingText)
        return;
    _loadingText = text;
    emit loadingTextChanged();
}
