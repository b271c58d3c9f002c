# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack` in the build folder makes a .deb of what `cmake --install` installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvalis)
set(CPACK_PACKAGE_VENDOR Dunmere)
set(CPACK_PACKAGE_CONTACT "Quorvalis developers <quorvalis@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send SMS through a mobile operator's SMS web portal")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quorvalis drives an operator's SMS web portal in a hidden browser page: it logs in, "
    "sends each message through the portal's send form and keeps a send history and a "
    "contact book. It lives in the notification area; a command line sends to several "
    "numbers at once, searches and exports the history and imports address books.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time rather than linked: the browser's helper process, the Qt platforms
# (offscreen for the command line, xcb for the window) and libsecret, which the keyring
# library opens to reach a Secret Service.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin, qt6-qpa-plugins, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://quorvalis.example.org/")
include(CPack)
