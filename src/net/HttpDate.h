// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>

// The value of an HTTP Date header: the preferred form "Sun, 06 Nov 1994 08:49:37 GMT" and
// the two obsolete ones HTTP/1.1 still asks a recipient to read ("Sunday, 06-Nov-94
// 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"). An invalid time for anything else.
namespace HttpDate {

QDateTime parse(const QByteArray& value);

} // namespace HttpDate
