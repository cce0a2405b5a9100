// SPDX-License-Identifier: GPL-3.0-or-later
#include "DensityPictures.h"

#include "DensityValue.h"

namespace {
// Composes picture paths from a stem and a density class or a pixel size. forClass() fills one set
// for a class, and all() gathers the three sets and the splash picture into one list.
QString image(const QString& name) {
    return QStringLiteral("assets/images/") + name;
}

QString perClass(const char* stem, const QString& cls) {
    // The stem "logo" with class "240" gives assets/images/logo_240dpi.png.
    return image(QLatin1String(stem) + QLatin1Char('_') + cls + QStringLiteral("dpi.png"));
}

QString badge(int side) {
    return image(QStringLiteral("discount_bg_%1px.png").arg(side));
}
} // namespace

DensityPictures DensityPictures::forClass(int densityClass) {
    // The class is normalised first because it becomes part of the file names: 480, for example,
    // turns into 160, for which pictures are named.
    const int cls = perDensity(densityClass, 320, 240, 160);
    const QString c = QString::number(cls);
    DensityPictures p;
    p.logo = perClass("logo", c);
    p.settingsIcon = perClass("settings", c);
    p.logoutIcon = perClass("logout", c);
    p.cardIcon = perClass("card", c);
    p.productDiscount = perClass("product_discount", c);
    p.basketDiscount = perClass("basket_discount", c);
    p.defaultCover = perClass("default", c);
    p.detailDefaultCover = image(QStringLiteral("default_detail.png"));
    p.optionsClosed = perClass("arrow_white", c);
    p.optionsOpen = perClass("arrow_grey", c);
    // Badges are named by their side in pixels, so two roles can share a picture: at 240 the
    // discount and the detail badge are both 115.
    p.discountBadge = badge(perDensity(cls, 135, 115, 75));
    p.salesBadge = badge(perDensity(cls, 110, 90, 65));
    p.detailBadge = badge(perDensity(cls, 155, 115, 75));
    if (cls == 160) {
        p.arrowUp = image(QStringLiteral("arrow_up_160dpi.png"));
        p.arrowDown = image(QStringLiteral("arrow_down_160dpi.png"));
    } else {
        p.arrowUp = image(QStringLiteral("arrow_up.png"));
        p.arrowDown = image(QStringLiteral("arrow_down.png"));
    }
    return p;
}

QString DensityPictures::splash() {
    return image(QStringLiteral("splash.png"));
}

QStringList DensityPictures::all() {
    QStringList names{splash()};
    for (int cls : {160, 240, 320}) {
        const DensityPictures p = forClass(cls);
        names << p.logo << p.settingsIcon << p.logoutIcon << p.cardIcon << p.discountBadge
              << p.productDiscount << p.basketDiscount << p.defaultCover << p.salesBadge << p.detailBadge
              << p.detailDefaultCover << p.optionsClosed << p.optionsOpen << p.arrowUp << p.arrowDown;
    }
    // The sets overlap: the detail's default cover is the same in each, and 240 and 320 share the
    // sort arrows.
    names.removeDuplicates();
    return names;
}
