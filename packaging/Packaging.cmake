# Install rules, the manual page and the Debian package. Included from the
# top-level CMakeLists.txt before it stops for builds without tests; the tests
# of this file are registered only when BUILD_TESTING is on.

include(GNUInstallDirs)

option(THORNWALLOWTRAIL_DEBIAN_PACKAGE
  "Lay out the install as the Debian package does and set up cpack to build it" OFF)
# The Debian package sets it to games, as Debian policy places games.
set(THORNWALLOWTRAIL_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING
  "Where the executable is installed, relative to the install prefix")

set(THORNWALLOWTRAIL_MAINTAINER "Thornwallowtrail developers <thornwallowtrail@example.org>")
set(packaging_dir ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(generated_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The page and the changelog are generated when CMake configures, so that
# `cmake --install` finds them whatever targets were built. gzip -9n leaves
# out the name and time stamp, so the same sources give the same bytes.
find_program(THORNWALLOWTRAIL_GZIP gzip REQUIRED)
function(thornwallowtrail_gzip_copy template output)
  configure_file(${template} ${output} @ONLY)
  execute_process(COMMAND ${THORNWALLOWTRAIL_GZIP} -9n --stdout ${output}
    OUTPUT_FILE ${output}.gz COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(THORNWALLOWTRAIL_MANUAL ${generated_dir}/thornwallowtrail.6)
thornwallowtrail_gzip_copy(${CMAKE_CURRENT_SOURCE_DIR}/doc/thornwallowtrail.6
  ${THORNWALLOWTRAIL_MANUAL})

install(TARGETS thornwallowtrail RUNTIME DESTINATION ${THORNWALLOWTRAIL_INSTALL_BINDIR})
install(FILES ${THORNWALLOWTRAIL_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Where desktops and software centres look: a menu entry that opens the game
# in a terminal, the icon at the sizes menus draw, and AppStream's metadata,
# whose release is the changelog's newest entry.
set(THORNWALLOWTRAIL_APP_ID org.example.thornwallowtrail)
file(STRINGS ${packaging_dir}/changelog.in signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT signature MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog.in: no date in '${signature}'")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
string(FIND "JanFebMarAprMayJunJulAugSepOctNovDec" ${CMAKE_MATCH_2} month)
math(EXPR month "${month} / 3 + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${day}" day_digits)
string(LENGTH "${month}" month_digits)
if(day_digits EQUAL 1)
  set(day 0${day})
endif()
if(month_digits EQUAL 1)
  set(month 0${month})
endif()
set(RELEASE_DATE ${year}-${month}-${day})
configure_file(${packaging_dir}/${THORNWALLOWTRAIL_APP_ID}.metainfo.xml
  ${generated_dir}/${THORNWALLOWTRAIL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_dir}/${THORNWALLOWTRAIL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated_dir}/${THORNWALLOWTRAIL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES src/browser/page/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME thornwallowtrail.svg)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${packaging_dir}/icons/thornwallowtrail-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME thornwallowtrail.png)
endforeach()

if(NOT THORNWALLOWTRAIL_DEBIAN_PACKAGE)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  # Debian wants the licence in its copyright file and a changelog beside it.
  thornwallowtrail_gzip_copy(${packaging_dir}/changelog.in ${generated_dir}/changelog)
  # What dh_strip would also leave out: the compilers' version strings.
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${THORNWALLOWTRAIL_INSTALL_BINDIR}/thornwallowtrail\"
    COMMAND_ERROR_IS_FATAL ANY)")
  install(FILES ${packaging_dir}/copyright ${generated_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME thornwallowtrail)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console text adventure: escape from a jungle after a crash")
  # cpack keeps the line ends as they are: lines up to 80 characters.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Your plane has crashed in a dense jungle. Type short English commands,\n"
    "one line at a time, to explore, collect items, solve puzzles, fight your\n"
    "way through a maze and find a way out.\n"
    "\n"
    "Games can be saved and loaded, and a transcript of a game can be kept\n"
    "for a bug report and played again.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${THORNWALLOWTRAIL_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  include(CPack)
endif()

if(NOT BUILD_TESTING)
  return()
endif()

# groff prints nothing for a page without faults; any line it prints fails.
add_test(NAME manual_renders_without_warnings
  COMMAND groff -man -ww -z ${THORNWALLOWTRAIL_MANUAL})
set_tests_properties(manual_renders_without_warnings PROPERTIES FAIL_REGULAR_EXPRESSION ".")

# Builds the package in a Release build of its own, checks it, installs it
# and removes it again; needs root and dpkg, and is skipped without them.
if(NOT THORNWALLOWTRAIL_SANITIZE)
  add_test(NAME debian_package
    COMMAND ${packaging_dir}/test-package ${CMAKE_CURRENT_BINARY_DIR}/package-release
            ${PROJECT_VERSION})
  set_tests_properties(debian_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800
    RESOURCE_LOCK package_release)
  # The same package again from a second build: it reuses the first build's
  # folder, which the test above has just filled when it ran.
  add_test(NAME debian_package_reproducible
    COMMAND ${packaging_dir}/test-reproducible ${CMAKE_CURRENT_BINARY_DIR}/package-release
            ${CMAKE_CURRENT_BINARY_DIR}/package-rebuild)
  set_tests_properties(debian_package_reproducible PROPERTIES TIMEOUT 1800
    DEPENDS debian_package RESOURCE_LOCK package_release)
endif()
