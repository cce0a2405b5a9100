#include "DiscountScreenContext.h"

#include "AppContext.h"
#include "AssetUrl.h"

DiscountScreenContext::DiscountScreenContext(const AppContext& context, int densityClass, QObject* parent)
    : QObject(parent)
    , _context(context)
    , _densityClass(densityClass) {}

void DiscountScreenContext::setDensityClass(int densityClass) {
    if (_densityClass == densityClass)
        return;
    _densityClass = densityClass;
    emit densityClassChanged();
}

QUrl DiscountScreenContext::asset(const QString& relativePath) const {
    return assetUrl(_context.paths.applicationDir, relativePath);
}
