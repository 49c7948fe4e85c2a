# Where `cmake --install` puts each file.
#  portable  one program folder (scripts/install-and-run.sh): the programs, share/ and the
#            marker that keeps the user's data beside them.
#  system    the Linux file-system layout of the Debian package (scripts/package.sh): the
#            programs under bin/, the updater under lib/vantorel/, the templates, desktop
#            entry, icons, metainfo and manual pages under share/.
include(GNUInstallDirs)
set(VRN_LAYOUT "portable" CACHE STRING "Install layout: portable (one program folder) or system (the package)")
set_property(CACHE VRN_LAYOUT PROPERTY STRINGS portable system)
if(NOT VRN_LAYOUT MATCHES "^(portable|system)$")
  message(FATAL_ERROR "VRN_LAYOUT must be portable or system, not '${VRN_LAYOUT}'")
endif()

# The updater is started by the program only, so it stays out of the search path; lfb goes
# under a prefixed name there, since a three-letter name in /usr/bin is anyone's to take.
set(VRN_PRIVATE_DIR lib/vantorel)
set(VRN_TEMPLATE_DIR ${CMAKE_INSTALL_DATADIR}/vantorel)
if(VRN_LAYOUT STREQUAL "system")
  set(VRN_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(VRN_INSTALL_PRIVATEDIR ${VRN_PRIVATE_DIR})
  set(VRN_LFB_NAME vantorel-lfb)
else()
  set(VRN_INSTALL_BINDIR .)
  set(VRN_INSTALL_PRIVATEDIR .)
  set(VRN_LFB_NAME lfb)
endif()

# A packaged program finds its templates and its updater from its own folder, so the package
# works under any prefix.
file(RELATIVE_PATH VRN_TEMPLATES_FROM_BIN /p/${CMAKE_INSTALL_BINDIR} /p/${VRN_TEMPLATE_DIR})
file(RELATIVE_PATH VRN_UPDATER_FROM_BIN /p/${CMAKE_INSTALL_BINDIR} /p/${VRN_PRIVATE_DIR}/update)
