# Writes the udev rules from the catalogue: one pair of lines for every USB
# vendor identifier that a model of devicesinfo.xml reports as the default
# of its USBVID setting.
#   cmake -DCONFIG_DIR=data/Config -DTEMPLATE=60-tovarin.rules.in -DOUTPUT=60-tovarin.rules -P MakeRules.cmake
file(READ ${CONFIG_DIR}/devicesinfo.xml catalogue)
string(REGEX MATCHALL "link=\"[^\"]+\"" links "${catalogue}")
set(vendors)
foreach(link ${links})
  string(REGEX REPLACE "link=\"([^\"]+)\"" "\\1" file "${link}")
  if(NOT EXISTS ${CONFIG_DIR}/${file})
    continue()
  endif()
  file(READ ${CONFIG_DIR}/${file} definition)
  # The setting's own element: from its name to the end of its Command.
  string(FIND "${definition}" "<CommandName>USBVID</CommandName>" start)
  if(start LESS 0)
    continue()
  endif()
  string(SUBSTRING "${definition}" ${start} -1 setting)
  string(FIND "${setting}" "</Command>" end)
  string(SUBSTRING "${setting}" 0 ${end} setting)
  if(setting MATCHES "<Default>([0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f])</Default>")
    string(TOLOWER "${CMAKE_MATCH_1}" vendor)
    list(APPEND vendors ${vendor})
  endif()
endforeach()
list(REMOVE_DUPLICATES vendors)
list(SORT vendors)
if(NOT vendors)
  message(FATAL_ERROR "no model of ${CONFIG_DIR}/devicesinfo.xml reports a USB vendor identifier")
endif()
set(lines "")
foreach(vendor ${vendors})
  string(APPEND lines
    "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"${vendor}\", GROUP=\"plugdev\", MODE=\"0660\", TAG+=\"uaccess\"\n"
    "SUBSYSTEM==\"hidraw\", KERNEL==\"hidraw*\", ATTRS{idVendor}==\"${vendor}\", GROUP=\"plugdev\", MODE=\"0660\", TAG+=\"uaccess\"\n")
endforeach()
string(STRIP "${lines}" TOVARIN_UDEV_LINES)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
