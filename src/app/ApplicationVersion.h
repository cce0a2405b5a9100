// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The client's version as its package declares it, read once at construction.
class ApplicationVersion {
public:
    ApplicationVersion();

    const QString appVersion;
};
