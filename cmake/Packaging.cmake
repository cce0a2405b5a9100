# Debian packages of the programs, one per install component: `kivora` (the client, its
# shipped files, desktop entry, metainfo and icons), `kivora-server` (the reference server) and
# `kivora-tour` (the client driven by a script, for demos and tests; members need it not).
# Library dependencies come from dpkg-shlibdeps; what the programs load at run time without
# linking it (QML modules, fonts) is named here.
set(KIVORA_PACKAGE_MAINTAINER "Kivora client team <client@kivora.example.bg>"
    CACHE STRING "Maintainer field of the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivora)
set(CPACK_PACKAGE_VENDOR Kivora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL kivora kivora-server kivora-tour)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KIVORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KIVORA_WEBSITE}")

set(CPACK_DEBIAN_KIVORA_PACKAGE_NAME kivora)
set(CPACK_COMPONENT_KIVORA_DESCRIPTION "Members' app of the Kivora discount club
Shows the discounts of the club's partner bookshops, the member's personal discounts
and purchases, kept in an encrypted local database so that they show offline.")
set(CPACK_DEBIAN_KIVORA_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qml6-module-qtqml, fonts-dejavu-core")

set(CPACK_DEBIAN_KIVORA-SERVER_PACKAGE_NAME kivora-server)
set(CPACK_DEBIAN_KIVORA-SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_KIVORA-SERVER_DESCRIPTION "Reference server for the Kivora client
Serves the client's six commands, product pictures, the language file and a push channel
on the loopback address, with a sample club of bookshops.")
set(CPACK_DEBIAN_KIVORA-SERVER_PACKAGE_DEPENDS "fonts-dejavu-core")

# The tour runs the client's shipped files, from the client's package of the same version.
set(CPACK_DEBIAN_KIVORA-TOUR_PACKAGE_NAME kivora-tour)
set(CPACK_COMPONENT_KIVORA-TOUR_DESCRIPTION "Scripted walkthrough of the Kivora client
Drives the client through every screen offscreen and writes a picture, an accessibility
dump and a log line of every step; or signs the client in by itself and reports its state.")
set(CPACK_DEBIAN_KIVORA-TOUR_PACKAGE_DEPENDS "kivora (= ${PROJECT_VERSION})")

include(CPack)
