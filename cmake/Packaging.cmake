# Desktop integration, manual pages and the Debian package.
#
#   cmake --install <build> --prefix /usr        (DESTDIR=... for a staging root)
#   cpack --config <build>/CPackConfig.cmake     (or: ninja -C <build> package)
#
# Installed layout: bin/norvo-note, bin/norvo-cli, share/norvo-note/ (template, lng/, Sound/,
# help/), share/applications/, share/mime/packages/, share/icons/hicolor/scalable/apps/,
# share/metainfo/, share/man/man1/. The program finds share/norvo-note beside its bin/ folder,
# so an unpacked package runs from wherever it lies.

set(NORVO_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)
set(NORVO_APPSTREAM_ID example.zentrik_software.norvo_note)

install(FILES ${NORVO_DESKTOP_DIR}/norvo-note.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NORVO_DESKTOP_DIR}/norvo-note.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${NORVO_DESKTOP_DIR}/${NORVO_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/norvo-note.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, their command list taken from the built norvo-cli.
set(NORVO_MAN_DIR ${CMAKE_BINARY_DIR}/man)
add_custom_command(
  OUTPUT ${NORVO_MAN_DIR}/norvo-cli.1 ${NORVO_MAN_DIR}/norvo-note.1
  COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:norvo-cli> -DSOURCE=${CMAKE_SOURCE_DIR}/docs -DOUT=${NORVO_MAN_DIR}
          -DVERSION=${PROJECT_VERSION}.21 -DDATA=${CMAKE_INSTALL_FULL_DATADIR}/norvo-note
          -P ${CMAKE_SOURCE_DIR}/cmake/ManPages.cmake
  DEPENDS norvo-cli ${CMAKE_SOURCE_DIR}/cmake/ManPages.cmake ${CMAKE_SOURCE_DIR}/docs/norvo-cli.1.in
          ${CMAKE_SOURCE_DIR}/docs/norvo-note.1.in
  COMMENT "Writing the manual pages"
  VERBATIM)
add_custom_target(norvo_man ALL DEPENDS ${NORVO_MAN_DIR}/norvo-cli.1 ${NORVO_MAN_DIR}/norvo-note.1)
install(FILES ${NORVO_MAN_DIR}/norvo-cli.1 ${NORVO_MAN_DIR}/norvo-note.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# ---- Debian package ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvo-note)
set(CPACK_PACKAGE_VENDOR Zentrik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.21)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "note manager with folders, reminders and the notes for today")
set(CPACK_PACKAGE_DESCRIPTION
    "Norvo Note Manager keeps notes in a tree of folders inside one note book file, with reminders,\n"
    "a schedule of the next days, CSV and iCalendar export, import, synchronisation and printing.\n"
    "Includes norvo-cli, the same note-book core from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zentrik <support@zentrik-software.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.zentrik-software.example/norvo-note/)
# Library dependencies from the binaries themselves (dpkg-shlibdeps); the Qt plug-ins loaded at
# run time are named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info, fonts-dejavu-core")
# Only what the program ships: the test and benchmark executables are not installed anyway.
include(CPack)

# The installed program, run from a scratch root (see tests/install/install_test.sh).
if(NORVO_BUILD_TESTS)
  add_test(NAME install.scratch_root
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh --build ${CMAKE_BINARY_DIR})
  set_tests_properties(install.scratch_root PROPERTIES TIMEOUT 600 LABELS install)
endif()
