// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// What a downloaded body becomes in the cache. Decodes the whole body, so it runs on a
// worker thread, never on the interface thread.
namespace PictureFile {

// A picture more than this many times the requested width or height is far larger than
// asked for: it is stored at the requested size instead.
inline constexpr int FAR_LARGER = 2;

// The body itself when it decodes as a picture of about the requested size; the picture
// scaled down to fit the requested size (JPEG, or PNG when it has transparency) when it is
// far larger; nothing when it is no picture (an error page, a cut or corrupt file).
std::optional<QByteArray> prepare(const QByteArray& body, const QSize& requested);

} // namespace PictureFile
