// SPDX-License-Identifier: GPL-3.0-or-later
#include "KivoraLog.h"

// Defines the log categories declared in the header, each with warnings as the lowest level
// enabled by default.
Q_LOGGING_CATEGORY(lcNet, "kivora.net", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSync, "kivora.sync", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDb, "kivora.db", QtWarningMsg)
Q_LOGGING_CATEGORY(lcImages, "kivora.images", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPush, "kivora.push", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "kivora.ui", QtWarningMsg)
