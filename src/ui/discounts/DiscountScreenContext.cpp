// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiscountScreenContext.h"

#include "AppContext.h"
#include "AssetUrl.h"
#include "ReturnImage.h"
#include "UiTexts.h"

// Gives the discount screens one shared place for the application's context, density class, texts
// and picture lookups. The context is held by reference, so it must outlive this object. A changed
// density class and newly set texts are announced by signal.
DiscountScreenContext::DiscountScreenContext(const AppContext& context, int densityClass, QObject* parent)
    : QObject(parent)
    , _context(context)
    , _densityClass(densityClass)
    , _pictures(new PictureLookups(context, this)) {}

void DiscountScreenContext::setDensityClass(int densityClass) {
    if (_densityClass == densityClass)
        return;
    _densityClass = densityClass;
    emit densityClassChanged();
}

QUrl DiscountScreenContext::asset(const QString& relativePath) const {
    return assetUrl(_context.paths.applicationDir, relativePath);
}

void DiscountScreenContext::setTexts(UiTexts* texts) {
    // The previous texts are let go first, or their language updates would still raise
    // textsChanged here.
    if (_texts)
        disconnect(_texts, nullptr, this, nullptr);
    _texts = texts;
    if (_texts)
        connect(_texts, &UiTexts::langUpdate, this, &DiscountScreenContext::textsChanged);
    emit textsChanged();
}

QString DiscountScreenContext::text(const QString& key) const {
    return _texts ? _texts->text(key) : QString();
}
