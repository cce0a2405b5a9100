// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The pictures drawn for one density class, as paths relative to the application folder.
// Class 320 and 240 have their own sets; 160 and any other class share the smallest.
struct DensityPictures {
    // action bar
    QString logo;
    QString settingsIcon;
    QString logoutIcon;
    QString cardIcon;
    // discount row
    QString discountBadge;
    QString productDiscount; // discount type 3
    QString basketDiscount;  // discount type 4
    QString defaultCover;
    // purchase history row
    QString salesBadge;
    // discount detail
    QString detailBadge;
    QString detailDefaultCover;
    // search and sort panel
    QString optionsClosed;
    QString optionsOpen;
    QString arrowUp;
    QString arrowDown;

    static DensityPictures forClass(int densityClass);
    // The one splash picture for every screen.
    static QString splash();
    // Every picture of every class, once each.
    static QStringList all();
};
