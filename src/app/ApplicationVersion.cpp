// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationVersion.h"

#include "PlatformInfo.h"

// Fills the constant version member in the initialiser list, where a const member must be set.
ApplicationVersion::ApplicationVersion()
    : appVersion(platformPackageVersion()) {}
