// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProtocolKeys.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cmath>

namespace {

// Makes and checks the protocol's salted credential digest and its 32-character key with three
// tokens inside. generateKey() and unlockKey() both cut the key with splitKey(), so the tokens sit
// in pieces 1, 3 and 5 on either side. The lengths must add up to keyLength (5+3+5+3+5+3+8 = 32);
// with a smaller sum splitKey() would drop the tail.
constexpr std::array<int, 7> pieceLengths{5, 3, 5, 3, 5, 3, 8};
constexpr int keyLength = 32;

QString md5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace

QString credentialDigest(const QString& value, const QString& salt)
{
    const QString md5 = md5Hex(value + salt);
    return QString::fromLatin1(QCryptographicHash::hash(md5.toLatin1(), QCryptographicHash::Sha1).toHex());
}

namespace RequestKey {

Draws randomDraws()
{
    QRandomGenerator* generator = QRandomGenerator::global();
    return {generator->generateDouble(), generator->generateDouble(), generator->generateDouble()};
}

QString generateKey(const QString& keySalt, const QStringList& tokens, const Draws& draws)
{
    // Halves round up, as std::floor(x + 0.5) does for the non-negative values here.
    const double a = std::floor(draws[0] * 100000 + 0.5);
    const double b = std::floor(draws[1] * 10 + 0.5);
    // Draws of 0.5, 0.25 and 0.5 give a = 50000, b = 3 and n = floor(0.5 * 49998) + 3 = 25002.
    const auto n = static_cast<long long>(std::floor(draws[2] * (a - b + 1)) + b);
    QStringList pieces = splitKey(md5Hex(QString::number(n) + keySalt));
    // Tokens must be three characters long, or the pieces after them shift and no longer line up
    // with the cut in splitKey().
    for (int i = 0; i < 3 && i < tokens.size(); ++i)
        pieces[2 * i + 1] = tokens.at(i);
    return pieces.join(QString());
}

QStringList splitKey(const QString& key)
{
    QStringList pieces;
    qsizetype position = 0;
    for (const int length : pieceLengths) {
        // A short text ends the list early, so a caller has to check the length before it indexes
        // the pieces, as unlockKey() does.
        if (position >= key.size())
            break;
        pieces.append(key.mid(position, length));
        position += length;
    }
    return pieces;
}

bool unlockKey(const QString& key, const QStringList& tokens)
{
    if (key.size() != keyLength || tokens.size() != 3)
        return false;
    const QStringList pieces = splitKey(key);
    int matches = 0;
    for (int i = 0; i < 3; ++i)
        matches += pieces.at(2 * i + 1) == tokens.at(i) ? 1 : 0;
    return matches == 3;
}

} // namespace RequestKey
