# SPDX-License-Identifier: GPL-3.0-or-later
# Installing under any prefix (FHS places), and the Debian package made by CPack.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/purlgate)

set(PURLGATE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/purlgate)

install(TARGETS purlgate-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET purlgate)
  install(TARGETS purlgate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The program's data, found beside the program at <prefix>/share/purlgate (the layout of resources/).
foreach(folder help pictures)
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/resources/${folder})
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/${folder} DESTINATION ${PURLGATE_DATA_DIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples DESTINATION ${PURLGATE_DATA_DIR})
# The compiled translation catalogues.
if(PURLGATE_QM_FILES)
  install(FILES ${PURLGATE_QM_FILES} DESTINATION ${PURLGATE_DATA_DIR}/translations)
endif()

# Desktop integration: entry, AppStream metadata, icons, pattern MIME types, bash completion.
set(APP_ID com.hollowpine.Purlgate)
set(LINUX_DIR ${CMAKE_SOURCE_DIR}/resources/linux)
configure_file(${LINUX_DIR}/${APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/linux/${APP_ID}.metainfo.xml @ONLY)
install(FILES ${LINUX_DIR}/${APP_ID}.desktop ${LINUX_DIR}/${APP_ID}.Pictures.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/linux/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LINUX_DIR}/purlgate-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME purlgate.xml)
install(FILES ${LINUX_DIR}/purlgate-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME purlgate-cli)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/purlgate.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${APP_ID}.svg)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/purlgate-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${APP_ID}.png)
endforeach()

# Cable permissions for the user at the seat. udev reads /usr/lib/udev/rules.d whatever the prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  set(UDEV_RULES_DIR lib/udev/rules.d)
else()
  set(UDEV_RULES_DIR ${CMAKE_INSTALL_LIBDIR}/udev/rules.d)
endif()
install(FILES ${LINUX_DIR}/70-purlgate-cables.rules DESTINATION ${UDEV_RULES_DIR})

# Manual pages, made from their scdoc sources and compressed as Debian keeps them.
find_program(SCDOC scdoc)
find_program(GZIP gzip)
if(SCDOC AND GZIP)
  set(MAN_PAGES)
  foreach(page purlgate purlgate-cli)
    set(src ${CMAKE_SOURCE_DIR}/docs/man/${page}.1.scd)
    set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "'${SCDOC}' < '${src}' | '${GZIP}' -9n > '${out}'"
      DEPENDS ${src} VERBATIM)
    list(APPEND MAN_PAGES ${out})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})
  install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "scdoc not found: the manual pages are not built (scripts/install-deps.sh installs it)")
endif()

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# make package -> purlgate_<version>_<arch>.deb
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME purlgate)
set(CPACK_PACKAGE_VENDOR Hollowpine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Hollowpine <purlgate@hollowpine.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Download knitting patterns to a Passap E8000 console")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Purlgate reads knitting patterns saved by knitting design programs, paint\n\
programs or by hand, in some two dozen file formats, shows them as pictures,\n\
and downloads them to the E8000 console of a Passap knitting machine over a\n\
USB serial cable. It also uploads new console software, and comes with a\n\
command-line tool and a virtual console for trying it without a machine.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The chart opens cairo when it writes a PDF file, and prepare opens libwebp, libtiff and libheif when it
# reads such a picture (dlopen), which the library scan does not see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcairo2 (>= 1.16), libwebp7, libtiff6, libheif1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://hollowpine.com/purlgate")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${LINUX_DIR}/postinst ${LINUX_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)

# The package is made from this build and its control fields and file list checked: in the optimised tree
# (make test-release), whose programs are the ones a package holds. The package holds the desktop program,
# so a build without it makes none; a sanitizer build (make test) leaves it to the optimised tree.
if(PURLGATE_TESTS AND PURLGATE_GUI AND NOT PURLGATE_SANITIZED)
  add_test(NAME package_contents
           COMMAND ${CMAKE_SOURCE_DIR}/tests/packaging/check_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
  set_tests_properties(package_contents PROPERTIES TIMEOUT 600)
endif()
