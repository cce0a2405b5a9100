// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The database file's key, derived from the configured database password. The shipped
// file is encrypted under it, so the derivation must never change.
namespace DatabaseKey {

// The 16-byte key; empty for an empty password.
QByteArray derive(const QString& password);

// What the cipher is actually keyed with: the 32 bytes of SHA-256 over the 16-byte key,
// as 64 lower-case hex digits. Empty for an empty key.
QByteArray rawKeyHex(const QByteArray& key);
// The same 32 bytes, not in hex.
QByteArray raw(const QByteArray& key);

} // namespace DatabaseKey
