// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayScale.h"

// Sizes in dp: the window's device-pixel ratio draws them at any density, so a text's height
// on the glass is the same in every class. The class only picks the pictures.
DisplayScale::DisplayScale(int densityClass, QObject* parent)
    : QObject(parent)
    , _densityClass(densityClass)
    , _body(14)
    , _secondary(13)
    , _title(16)
    , _heading(20)
    , _price(15)
    , _badge(16)
    , _smallest(8)
    , _margin(8)
    , _spacing(4)
    , _icon(22) {}
