// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The modules of a member card's code, one pixel per module (black on white, no quiet
// zone), drawn by ZXing. A null picture when the text cannot be written in that
// symbology (Code 128 takes ASCII only) or is empty.
namespace BarcodePattern {

enum class Kind { Code128, Qr };

QImage modules(Kind kind, const QString& text);
// The white margin a reader needs on each side, in modules.
int quietZone(Kind kind);

} // namespace BarcodePattern
