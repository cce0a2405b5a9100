#include "DisplayScale.h"

#include "DensityValue.h"

// Class 160 keeps the sizes it always had; about 1.35× at 240 and 1.7× at 320, as the rows'
// pictures and badges grow.
DisplayScale::DisplayScale(int densityClass, QObject* parent)
    : QObject(parent)
    , _densityClass(densityClass)
    , _body(perDensity(densityClass, 24, 19, 14))
    , _secondary(perDensity(densityClass, 22, 17, 13))
    , _title(perDensity(densityClass, 27, 21, 16))
    , _heading(perDensity(densityClass, 34, 27, 20))
    , _price(perDensity(densityClass, 26, 20, 15))
    , _badge(perDensity(densityClass, 28, 22, 16))
    , _smallest(perDensity(densityClass, 14, 11, 8))
    , _margin(perDensity(densityClass, 16, 12, 8))
    , _spacing(perDensity(densityClass, 8, 6, 4))
    , _icon(perDensity(densityClass, 44, 32, 22)) {}
