# Imported targets for every library Tovarin uses, all from Debian packages
# (scripts/install-deps installs them).

find_package(Threads REQUIRED)
find_package(pugixml REQUIRED)

pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(SERIALPORT REQUIRED IMPORTED_TARGET libserialport)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)

# SimpleIni is a single header.
find_path(SIMPLEINI_INCLUDE_DIR SimpleIni.h REQUIRED)
add_library(simpleini INTERFACE)
target_include_directories(simpleini INTERFACE ${SIMPLEINI_INCLUDE_DIR})
# Text stays UTF-8 bytes throughout; no wide-character conversion is needed.
# Debian ships the header with its member definitions behind SI_IMPLEMENTATION.
target_compile_definitions(simpleini INTERFACE SI_NO_CONVERSION SI_IMPLEMENTATION)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS html core base adv)

if(TOVARIN_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
