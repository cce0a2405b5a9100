// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AppContext.h"

// Where this platform keeps the client's files: the folder of what the program ships with
// (read only: the shipped database, the language file, the pictures) and the writable
// storage folder (working database, picture folders, push registration), made if it does
// not exist yet. A storageDir given replaces the platform's usual one.
StoragePaths platformStoragePaths(const QString& storageDir = {});

// The folder of the shipped files: the installed data folder beside the program's
// (bin/../share/kivora), or the program's own folder when there is none (a build tree).
QString platformApplicationDir();
