// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop side of the platform seams.

#include "PlatformInfo.h"
#include "PlatformStorage.h"

#include "OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

QString platformApplicationDir() {
    const QDir program(QCoreApplication::applicationDirPath());
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral(KIVORA_DATA_FROM_BIN)));
    return QFileInfo(installed).isDir() ? installed : program.path();
}

StoragePaths platformStoragePaths(const QString& storageDir) {
    StoragePaths paths;
    paths.applicationDir = platformApplicationDir();
    paths.storageDir = storageDir.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                           : QDir(storageDir).absolutePath();
    // A folder that cannot be made is left to the database opening, which falls back to
    // the shipped copy.
    if (!paths.storageDir.isEmpty())
        OwnerOnly::makeFolder(paths.storageDir);
    return paths;
}

QString platformPackageVersion() {
    // The desktop build's "package" is the project itself.
    return QStringLiteral(KIVORA_VERSION);
}

QString platformVersionText() {
    return QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
}
