# Debian package: cpack -G DEB in the build folder (see README).
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "${KORVANE_AUTHOR}")
set(CPACK_PACKAGE_CONTACT "${KORVANE_AUTHOR} <${KORVANE_EMAIL}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KORVANE_SITE_WEB}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for Train Simulator and Open Rails engine files")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Korvane edits the engine and wagon definition files (.eng, .wag) of\n"
    "Microsoft Train Simulator and Open Rails through a list of named\n"
    "parameters defined by a plain configuration file. Every save keeps the\n"
    "previous version as a .bak file.\n"
    "The package also holds korvane-cli, the same engine on the command line.")
# All four parts: the revision changes between builds of one release.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

# Installed with DESTDIR into the staging folder, so that the install script can tell a
# package apart from a direct installation.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries come from dpkg-shlibdeps; the window needs a platform plugin as well, which
# the Qt libraries only recommend.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Tools the per-user file association runs, the icon theme, the link opener.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme, xdg-utils")

include(CPack)
