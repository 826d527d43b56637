# The Debian package tapir1 (cpack -G DEB in the build folder): everything the
# install rules install, under /usr, with the dependencies that dpkg-shlibdeps
# finds for the programs.
#
# No maintainer scripts: the menu entries, the capture type, the icons and the
# manual pages land in /usr/share/applications, /usr/share/mime/packages,
# /usr/share/icons/hicolor and /usr/share/man, which the file triggers of
# desktop-file-utils, shared-mime-info, the icon cache and man-db watch; dpkg
# runs update-desktop-database, update-mime-database, gtk-update-icon-cache
# and mandb once after the installation or removal.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tapir1)
set(CPACK_PACKAGE_VENDOR "Olvarek")
set(CPACK_PACKAGE_CONTACT "TAPIR1 decoder developers <tapir1-decoder@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "telemetry decoder for the amateur-radio cubesat TAPIR1")
# The long description, in lines of Debian's width.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Decodes the telemetry beacons of the cubesat VozezAroroze-1 (AX.25 call sign"
  "TAPIR1) from KISS capture files (.kss): reception time, the satellite's time,"
  "its message, battery voltage and current, temperature, operating mode and"
  "counters."
  ""
  "The window tapir1-decoder shows one beacon at a time and exports the"
  "satellite's frames as a .HEX file; the command tapir1-decode prints every"
  "beacon as text, CSV or JSON lines for scripts and spreadsheets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tapir1_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The About window opens the project's page through xdg-open; the station listens to a TNC.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "direwolf")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
