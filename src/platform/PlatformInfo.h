// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The version the installed package declares.
QString platformPackageVersion();

// The runtime's description of the platform ("AND..." on Android, "IOS..." on iOS).
QString platformVersionText();
