# SPDX-License-Identifier: GPL-3.0-or-later
# Where the installed files go (GNUInstallDirs, under any prefix) and how the programs find
# their shipped files from their own folder, whatever prefix they were installed under.
include(GNUInstallDirs)
# The client's id on the desktop: desktop entry, metainfo and icon names.
set(KIVORA_APP_ID bg.example.kivora)
# The club's website (deployment settings): the metainfo's and the packages' home page.
file(READ "${KIVORA_DEPLOYMENT}" _kivora_deployment)
string(JSON KIVORA_WEBSITE GET "${_kivora_deployment}" websiteUrl)
string(REGEX REPLACE "/+$" "" KIVORA_WEBSITE "${KIVORA_WEBSITE}")
set(KIVORA_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/kivora")
set(KIVORA_SERVER_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/kivora-server")
file(RELATIVE_PATH KIVORA_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${KIVORA_INSTALL_DATADIR}")
file(RELATIVE_PATH KIVORA_SERVER_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_PREFIX}/${KIVORA_SERVER_INSTALL_DATADIR}")
