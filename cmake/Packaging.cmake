# SPDX-License-Identifier: GPL-3.0-or-later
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

# lintian (2.116, Debian 12) finds no error in the package. Left over:
#  - information only: hardening-no-bindnow and hardening-no-fortify-functions (the build
#    uses CMake's flags, not dpkg-buildflags), binary-has-unneeded-section .comment (CPack
#    strips with strip's defaults), package-contains-documentation-outside-usr-share-doc for
#    /usr/share/korvane/Configuration.txt (it is the program's data, not documentation), and
#    two misspelt words in the mail client's trace texts.
# tests/install/deb_test.sh fails on any lintian error.

# Owner and mode of the control files as Debian's tools make them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Folders made by the installation get mode 755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The licence and the history, where Debian keeps them for every package: the copyright file
# in the machine-readable format, and the changelog in Debian's format, compressed with
# gzip -9n (no name or time stamp in it). The version has no Debian revision, so the package
# is a native one and its changelog is named changelog.gz.
set(KORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/korvane)
execute_process(COMMAND date -u -R -d "${KORVANE_RELEASE_DATE}"
                OUTPUT_VARIABLE KORVANE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(KORVANE_DEBIAN_DIR ${PROJECT_BINARY_DIR}/debian)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/copyright.in ${KORVANE_DEBIAN_DIR}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${KORVANE_DEBIAN_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -9nkf ${KORVANE_DEBIAN_DIR}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${KORVANE_DEBIAN_DIR}/copyright ${KORVANE_DEBIAN_DIR}/changelog.gz
        DESTINATION ${KORVANE_DOC_DIR})

include(CPack)
