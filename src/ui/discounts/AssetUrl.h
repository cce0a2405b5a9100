// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>
#include <QUrl>

// The built-in pictures live under the application folder ("assets/images/..."); QML
// needs them as file URLs.
inline QUrl assetUrl(const QString& applicationDir, const QString& relativePath) {
    if (relativePath.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir(applicationDir).absoluteFilePath(relativePath));
}
