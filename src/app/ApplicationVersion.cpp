/*
 * Fills the version from platformPackageVersion(); the member is const, so it stays fixed
 * afterwards.
 */
#include "ApplicationVersion.h"

#include "PlatformInfo.h"

ApplicationVersion::ApplicationVersion()
    : appVersion(platformPackageVersion()) {}
