// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnerOnly.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace OwnerOnly {

namespace {

// The permission bits that matter: owner, group and others.
constexpr QFileDevice::Permissions allBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;

// Compares under allBits because Qt also reports the current user's rights in separate bits, which
// would make an entry that is already right look different. A file at 0644 differs from 0600, is
// changed and counted; one at 0600 is left alone. A failed change is not counted.
bool setIfNeeded(const QFileInfo& entry, QFileDevice::Permissions wanted, int* changed) {
    if ((entry.permissions() & allBits) == wanted)
        return true;
    if (!QFile::setPermissions(entry.filePath(), wanted))
        return false;
    ++*changed;
    return true;
}

} // namespace

bool restrictFound(const QFileInfo& file) {
    int changed = 0;
    return setIfNeeded(file, file.isDir() ? folderPermissions : filePermissions, &changed);
}

bool makeFolder(const QString& path) {
    // mkpath also succeeds when the folder exists, so an existing folder gets the restricted
    // access too.
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, folderPermissions);
}

bool restrict(QFileDevice& file) {
    return file.setPermissions(filePermissions);
}

int restrictTree(const QString& folder) {
    int changed = 0;
    const QFileInfo root(folder);
    // isDir() follows links, so a link to a folder needs its own test to be refused.
    if (folder.isEmpty() || !root.isDir() || root.isSymLink())
        return 0;
    // The iterator does not return the root itself. Setting it first also gives the owner the read
    // and search rights needed to list it.
    setIfNeeded(root, folderPermissions, &changed);
    // Without Hidden, entries whose names start with a dot would keep their old access.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isSymLink())
            continue; // a link's target is not ours to change
        if (entry.isDir())
            setIfNeeded(entry, folderPermissions, &changed);
        else if (entry.isFile())
            setIfNeeded(entry, filePermissions, &changed);
    }
    return changed;
}

} // namespace OwnerOnly
