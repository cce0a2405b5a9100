// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseKey.h"

#include <QCryptographicHash>
#include <QList>

namespace DatabaseKey {

QByteArray derive(const QString& password) {
    const QList<uint> characters = password.toUcs4();
    if (characters.isEmpty())
        return {};

    // The password repeated (or cut) to exactly 32 characters.
    QList<char32_t> repeated;
    repeated.reserve(32);
    for (int i = 0; i < 32; ++i)
        repeated.append(characters.at(i % characters.size()));
    const QByteArray text = QString::fromUcs4(repeated.constData(), repeated.size()).toUtf8();

    // Length-prefixed UTF-8: the byte count as a 16-bit big-endian number, then the bytes.
    QByteArray encoded;
    encoded.append(char((text.size() >> 8) & 0xFF));
    encoded.append(char(text.size() & 0xFF));
    encoded.append(text);

    // The key is the 32 hex digits from position 17 of the digest's hex form, i.e. it
    // starts at the low half of digest byte 8.
    const QByteArray digest = QCryptographicHash::hash(encoded, QCryptographicHash::Sha256);
    QByteArray key(16, '\0');
    for (int k = 0; k < 16; ++k) {
        const auto high = uchar(digest.at(8 + k)) & 0x0F;
        const auto low = uchar(digest.at(9 + k)) >> 4;
        key[k] = char((high << 4) | low);
    }
    return key;
}

QByteArray raw(const QByteArray& key) {
    if (key.isEmpty())
        return {};
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256);
}

QByteArray rawKeyHex(const QByteArray& key) {
    if (key.isEmpty())
        return {};
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
}

} // namespace DatabaseKey
