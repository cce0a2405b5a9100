// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDevice>
#include <QFileInfo>
#include <QString>

// The storage folder holds the member's data (database, pictures, push registration): it
// and everything in it belong to the owner alone, folders 0700 and files 0600.
namespace OwnerOnly {

inline constexpr QFileDevice::Permissions filePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions folderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes the folder (and missing parents) and gives the folder itself owner-only access.
bool makeFolder(const QString& path);

// Gives an open file (a QSaveFile too, before its commit) owner-only access.
bool restrict(QFileDevice& file);

// A file found on disk, when it is not owner-only already.
bool restrictFound(const QFileInfo& file);

// The folder and everything under it, as files written by older versions may have been
// left readable by others. Links are not followed. Returns how many entries were changed.
int restrictTree(const QString& folder);

} // namespace OwnerOnly
