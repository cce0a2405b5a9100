// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Latin forms of Cyrillic text, so that a search matches whichever alphabet the member
// types in. Letters outside the table (Latin, digits, other Cyrillic letters) stay as
// they are.
class Transliteration {
public:
    static QString transliterate(const QString& text);
};
