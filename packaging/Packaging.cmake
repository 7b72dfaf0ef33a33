# Install rules and the manual page, through which the Debian package
# (debian/) installs too. Included from the top-level CMakeLists.txt before it
# stops for builds without tests; the tests of this file are registered only
# when BUILD_TESTING is on.

include(GNUInstallDirs)

option(THORNWALLOWTRAIL_DEBIAN_PACKAGE
  "Lay out the install as the Debian package does: the licence is in its copyright file" OFF)
# The Debian package sets it to games, as Debian policy places games.
set(THORNWALLOWTRAIL_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
  "Where the executable is installed, relative to the install prefix")

set(packaging_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(generated_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The release notes name the release: the manual page's date and AppStream's
# list of releases come from them, and their newest entry is this version's.
set(release_notes ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${release_notes})
foreach(part check date appstream)
  set(arguments ${part})
  if(part STREQUAL "check")
    list(APPEND arguments ${PROJECT_VERSION})
  endif()
  execute_process(COMMAND ${packaging_dir}/release-notes ${release_notes} ${arguments}
    OUTPUT_VARIABLE release_${part} OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "debian/changelog, the release notes, has no entry for ${PROJECT_VERSION}")
  endif()
endforeach()
set(RELEASE_DATE ${release_date})
set(APPSTREAM_RELEASES ${release_appstream})

# The page is generated when CMake configures, so that `cmake --install`
# finds it whatever targets were built. gzip -9n leaves out the name and time
# stamp, so the same sources give the same bytes.
find_program(THORNWALLOWTRAIL_GZIP gzip REQUIRED)
set(THORNWALLOWTRAIL_MANUAL ${generated_dir}/thornwallowtrail.6)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/doc/thornwallowtrail.6 ${THORNWALLOWTRAIL_MANUAL} @ONLY)
execute_process(COMMAND ${THORNWALLOWTRAIL_GZIP} -9n --stdout ${THORNWALLOWTRAIL_MANUAL}
  OUTPUT_FILE ${THORNWALLOWTRAIL_MANUAL}.gz COMMAND_ERROR_IS_FATAL ANY)

install(TARGETS thornwallowtrail RUNTIME DESTINATION ${THORNWALLOWTRAIL_INSTALL_BINDIR})
install(FILES ${THORNWALLOWTRAIL_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(NOT THORNWALLOWTRAIL_DEBIAN_PACKAGE)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# Where desktops and software centres look: a menu entry that opens the game
# in a terminal, the icon at the sizes menus draw, and AppStream's metadata.
# The entry names the game by the path it is installed at, known only when
# installing (`cmake --install --prefix` may change it).
set(THORNWALLOWTRAIL_APP_ID org.example.thornwallowtrail)
set(desktop_entry ${THORNWALLOWTRAIL_APP_ID}.desktop)
install(CODE "set(GAME \"\${CMAKE_INSTALL_PREFIX}/${THORNWALLOWTRAIL_INSTALL_BINDIR}/thornwallowtrail\")
  configure_file(\"${packaging_dir}/${desktop_entry}\" \"${generated_dir}/${desktop_entry}\" @ONLY)")
install(FILES ${generated_dir}/${desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${packaging_dir}/${THORNWALLOWTRAIL_APP_ID}.metainfo.xml
  ${generated_dir}/${THORNWALLOWTRAIL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated_dir}/${THORNWALLOWTRAIL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES src/browser/page/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME thornwallowtrail.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${packaging_dir}/icons/thornwallowtrail-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME thornwallowtrail.png)
endforeach()

if(NOT BUILD_TESTING)
  return()
endif()

# groff prints nothing for a page without faults; any line it prints fails.
add_test(NAME manual_renders_without_warnings
  COMMAND groff -man -ww -z ${THORNWALLOWTRAIL_MANUAL})
set_tests_properties(manual_renders_without_warnings PROPERTIES FAIL_REGULAR_EXPRESSION "."
  LABELS program)

if(NOT THORNWALLOWTRAIL_SANITIZE)
  # scripts/release on a repository of its own whose builds are stand-ins:
  # what it refuses, what it leaves, and the release notes it insists on.
  add_test(NAME release_script COMMAND ${packaging_dir}/test-release)
  # What the release notes feed, in a configured copy of the sources.
  add_test(NAME release_notes
    COMMAND ${packaging_dir}/test-release-notes ${CMAKE_CURRENT_BINARY_DIR}/release-notes-test)
  # Builds the package in a folder of its own, checks it, installs it and
  # removes it again; installing needs root, and is skipped without it.
  add_test(NAME debian_package
    COMMAND ${packaging_dir}/test-package ${CMAKE_CURRENT_BINARY_DIR}/package-release
            ${PROJECT_VERSION})
  set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800
    RESOURCE_LOCK package_release FIXTURES_SETUP debian_package_built)
  # The same packages again from a second build, compared with those the
  # test above has just built, which it runs first.
  add_test(NAME debian_package_reproducible
    COMMAND ${packaging_dir}/test-reproducible ${CMAKE_CURRENT_BINARY_DIR}/package-release
            ${CMAKE_CURRENT_BINARY_DIR}/package-rebuild)
  set_tests_properties(debian_package_reproducible PROPERTIES TIMEOUT 1800
    FIXTURES_REQUIRED debian_package_built RESOURCE_LOCK package_release)
  # Seconds for the release's tests, minutes for the package's.
  set_tests_properties(release_script release_notes debian_package debian_package_reproducible
    PROPERTIES LABELS "program;slow")
endif()
