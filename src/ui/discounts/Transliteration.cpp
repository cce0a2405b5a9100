// SPDX-License-Identifier: GPL-3.0-or-later
#include "Transliteration.h"

#include <array>

namespace {

// а..я in code point order (U+0430..U+044F); ё (U+0451) apart.
constexpr std::array<const char*, 32> LOWER = {"a",  "b",  "v",  "g",   "d", "e", "zh", "z", "i",  "y", "k",
                                               "l",  "m",  "n",  "o",   "p", "r", "s",  "t", "u",  "f", "kh",
                                               "ts", "ch", "sh", "sch", "",  "y", "",   "e", "yu", "ya"};
constexpr char16_t FIRST_LOWER = u'\u0430';
constexpr char16_t FIRST_UPPER = u'\u0410';
constexpr char16_t LOWER_YO = u'\u0451';
constexpr char16_t UPPER_YO = u'\u0401';

} // namespace

// Only the first letter of a form is raised, so "Щука" gives "Schuka" and "ЩУКА" gives "SchUKA".
QString Transliteration::transliterate(const QString& text) {
    QString result;
    // A quarter more room for letters that become two to four, such as щ; a longer result still
    // grows by itself.
    result.reserve(text.size() + text.size() / 4);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The range test comes before the subtraction, so the index stays within 0..31: ж (U+0436)
        // is 6, "zh".
        if (u >= FIRST_LOWER && u < FIRST_LOWER + 32) {
            result += QLatin1String(LOWER[u - FIRST_LOWER]);
        } else if (u >= FIRST_UPPER && u < FIRST_UPPER + 32) {
            // The Latin form with its first letter in upper case: Щ gives Sch.
            const QLatin1String latin(LOWER[u - FIRST_UPPER]);
            // Ъ and Ь have an empty form, and front() must not be called on an empty string; they
            // add nothing.
            if (!latin.isEmpty()) {
                result += QChar(latin.front()).toUpper();
                result += latin.sliced(1);
            }
        } else if (u == LOWER_YO) {
            result += QLatin1String("yo");
        } else if (u == UPPER_YO) {
            result += QLatin1String("Yo");
        } else {
            // Copied one UTF-16 unit at a time; both halves of a surrogate pair pass through in
            // order.
            result += c;
        }
    }
    return result;
}
