// The desktop side of the platform seams.

#include "PlatformInfo.h"
#include "PlatformStorage.h"

#include "OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

StoragePaths platformStoragePaths() {
    StoragePaths paths;
    paths.applicationDir = QCoreApplication::applicationDirPath();
    paths.storageDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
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
