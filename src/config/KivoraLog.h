// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// One logging category per layer. Warnings (failures and their causes) are on, the rest
// off, until QT_LOGGING_RULES turns them on, e.g. "kivora.*.info=true". Never a PIN, phone
// number, digest, key or personal field in a message: ids, counts, command numbers and
// causes only.
Q_DECLARE_LOGGING_CATEGORY(lcNet)    // kivora.net: each command sent and its outcome
Q_DECLARE_LOGGING_CATEGORY(lcSync)   // kivora.sync: each merge's row counts
Q_DECLARE_LOGGING_CATEGORY(lcDb)     // kivora.db: opening the database, failed statements
Q_DECLARE_LOGGING_CATEGORY(lcImages) // kivora.images: picture downloads
Q_DECLARE_LOGGING_CATEGORY(lcPush)   // kivora.push: registration and messages
Q_DECLARE_LOGGING_CATEGORY(lcUi)     // kivora.ui: the home view's states, the language file
