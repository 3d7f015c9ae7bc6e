# The Debian package: cpack -G DEB in a build configured for /usr (see
# scripts/package). Its dependencies are computed by dpkg-shlibdeps from the
# programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovarin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tovarin developers")
set(CPACK_PACKAGE_CONTACT "The Tovarin developers <developers@tovarin.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure barcode scanners over serial ports and USB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
# The extended description; cpack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tovarin finds the barcode scanners plugged in over serial ports or USB,
identifies each model from its catalogue, reads every setting with its
default and allowed values, and shows them as tabbed pages of controls.
Changes are written to the scanner or kept in a configuration file; the
same pages work offline for a model of the catalogue.

The package holds the windowed program, the command-line tool tovarin-cli
for scripts and production lines, the scanner simulator
tovarin-scanner-sim, and udev rules that give the group plugdev access to
the USB scanners; serial ports need the group dialout.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 2)
include(CPack)
