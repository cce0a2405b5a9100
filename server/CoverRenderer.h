// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Draws a book cover of exactly the asked size as a JPEG: the title and author on a colour
// of the book's own, derived from its item id.
class CoverRenderer {
public:
    static QByteArray render(qint64 itemId, const QString& title, const QString& author, int width,
                             int height);
};
