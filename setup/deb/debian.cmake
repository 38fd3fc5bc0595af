# SPDX-License-Identifier: Apache-2.0
# The Debian package velkora_<version>_<arch>.deb, built by CPack from the install rules:
#   cmake --build build --target package      (or: bash tools/build-deb.sh)
# The home folder is installed whole in /usr/lib/velkora (the program finds every file there by
# a fixed relative path); the commands are links in /usr/bin; the menu entry, the icon and the
# documents are in /usr/share.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Velkora developers <velkora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service tool for multi-function electricity meters")
# The extended description; CPack puts the summary line in front of it.
set(CPACK_PACKAGE_DESCRIPTION
    "Velkora reads multi-function electricity meters over IEC 61107 mode C
(optical head, RS-485 converter or modem), shows, prints, saves and exports
the read data as reports, and programs the meters. It comes with the command
line velkora-cli and the virtual meter velkora-metersim.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from the programs' and modules' links (dpkg-shlibdeps; the home's own modules are
# private), then what the program loads or shows without linking it: the X11 platform plug-in,
# the fonts the layouts name, Qt's Russian texts and the archive's SQLite driver (the PostgreSQL
# driver only for a shared archive).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    /usr/${VELKORA_INSTALL_HOME} /usr/${VELKORA_INSTALL_HOME}/System)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql")
# Directories and files as root owns them in any package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
