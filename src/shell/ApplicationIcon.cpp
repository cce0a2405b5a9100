// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationIcon.h"

#include <QDir>
#include <QFileInfo>

// Gathers the picture from each size folder into one fallback icon, used when the current theme
// has none under the application's id; a missing folder leaves that fallback empty.
QIcon applicationIcon(const QString& applicationDir) {
    QIcon icon;
    const QDir sizes(QDir(applicationDir).filePath(QStringLiteral("../icons/hicolor")));
    for (const QString& size : sizes.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString file = sizes.filePath(size + QStringLiteral("/apps/" KIVORA_APP_ID ".png"));
        if (QFileInfo::exists(file))
            icon.addFile(file);
    }
    return QIcon::fromTheme(QStringLiteral(KIVORA_APP_ID), icon);
}
