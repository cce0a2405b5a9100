// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The two secrets-based checks that client and server share: the digest under which
// credentials travel, and the request/reply key that carries the three key tokens.

// MD5 hex of (value + salt), then SHA-1 hex of those 32 characters; UTF-8 throughout.
QString credentialDigest(const QString& value, const QString& salt);

namespace RequestKey {

// Three uniform draws in [0, 1), injectable so the key is testable.
using Draws = std::array<double, 3>;
Draws randomDraws();

// A 32-character key: MD5 hex of a random number and the key salt, with the three
// tokens set at positions 5-7, 13-15 and 21-23.
QString generateKey(const QString& keySalt, const QStringList& tokens, const Draws& draws = randomDraws());

// The seven pieces of 5, 3, 5, 3, 5, 3 and 8 characters; fewer when the text is short.
QStringList splitKey(const QString& key);

// True when the key has 32 characters and holds the three tokens in their places.
bool unlockKey(const QString& key, const QStringList& tokens);

} // namespace RequestKey
