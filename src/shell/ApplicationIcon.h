// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The application's icon for its windows: the icon theme's, or else the pictures drawn for the
// hicolor theme beside the shipped files (installed: share/icons beside share/kivora; in a
// build tree: icons beside bin).
QIcon applicationIcon(const QString& applicationDir);
