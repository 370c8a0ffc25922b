# Installing the desktop game (`cmake --install`) and its Debian package
# (`cpack -G DEB`, see scripts/package.sh): the program in games/ (where
# Debian puts games; the users' PATH has it), the content pack in
# share/lustrafel/, the menu entry, the icon at the usual sizes, the AppStream
# metadata, the manual page lustrafel(6) made from --help, and the package's
# copyright, changelog and lintian overrides in packaging/debian/.
include(GNUInstallDirs)

set(LUSTRAFEL_PROGRAM_DIR games)
# The release's date, for the metadata, the changelog and the manual page.
set(LUSTRAFEL_RELEASE_DATE 2026-12-24)
set(LUSTRAFEL_RELEASE_DATE_RFC2822 "Thu, 24 Dec 2026 12:00:00 +0000")

set(LUSTRAFEL_APP_ID com.zentrova.Lustrafel)
set(LUSTRAFEL_WEBSITE "https://lustrafel.invalid" CACHE STRING
    "The game's web site: the metadata's home page, screenshots under /screenshots/")
set(LUSTRAFEL_LICENSE "LicenseRef-proprietary" CACHE STRING "The game's licence (an SPDX expression)")
set(LUSTRAFEL_PACK_DIR ${CMAKE_INSTALL_DATADIR}/lustrafel)

# The program finds the installed pack relative to its own folder, so a
# DESTDIR or any prefix works.
file(RELATIVE_PATH pack_from_program /prefix/${LUSTRAFEL_PROGRAM_DIR} /prefix/${LUSTRAFEL_PACK_DIR})
target_compile_definitions(lustrafel_runner PRIVATE LUSTRAFEL_PACK_FROM_PROGRAM="${pack_from_program}")

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
configure_file(${packaging}/${LUSTRAFEL_APP_ID}.metainfo.xml.in ${LUSTRAFEL_APP_ID}.metainfo.xml @ONLY)

install(TARGETS lustrafel RUNTIME DESTINATION ${LUSTRAFEL_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${LUSTRAFEL_PACK_DIR})
install(FILES ${packaging}/${LUSTRAFEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${LUSTRAFEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The privacy page the privacy link opens when no promotion server is set: in
# the pack's folder when installed, beside the program in the build tree.
install(FILES ${packaging}/privacy.html DESTINATION ${LUSTRAFEL_PACK_DIR})
configure_file(${packaging}/privacy.html ${CMAKE_BINARY_DIR}/privacy.html COPYONLY)

set(LUSTRAFEL_MAINTAINER "Zentrova <games@zentrova.invalid>" CACHE STRING "The Debian package's maintainer")

# The manual page is the program's own --help, so the two cannot drift; the
# changelog's entry carries the build's version. Both are compressed as
# Debian wants them (gzip -9n: no name or time inside, the same bytes every build).
configure_file(${packaging}/debian/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/lustrafel.6.gz
  COMMAND ${Python3_EXECUTABLE} ${packaging}/help-to-man.py $<TARGET_FILE:lustrafel> ${PROJECT_VERSION}
          ${LUSTRAFEL_RELEASE_DATE} ${CMAKE_BINARY_DIR}/lustrafel.6.gz
  DEPENDS lustrafel ${packaging}/help-to-man.py
  COMMENT "Writing the manual page lustrafel(6) from --help")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nkf changelog
  DEPENDS ${CMAKE_BINARY_DIR}/changelog
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
add_custom_target(lustrafel_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/lustrafel.6.gz ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/lustrafel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${packaging}/debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lustrafel)
install(FILES ${packaging}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME lustrafel)

set(CPACK_PACKAGE_NAME lustrafel)
set(CPACK_PACKAGE_VENDOR Zentrova)
set(CPACK_PACKAGE_CONTACT ${LUSTRAFEL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Clean up a ballroom, then decorate it and take a photo")
set(CPACK_PACKAGE_DESCRIPTION
    "A game for young children: clean up a ballroom in five little tasks (the hall,\n"
    "the cake table, the wall, the dining table and the garden), then decorate it\n"
    "and take a photo, which is saved in the pictures folder. Played with the mouse\n"
    "or a touch screen. No advertising, no purchases, nothing sent over the network.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUSTRAFEL_WEBSITE})
# The libraries the program links come from dpkg-shlibdeps (the SDL2 family,
# libcurl, jansson, tinyxml2); the font of the desktop shell's labels is read
# at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, xdg-user-dirs")
include(CPack)

if(LUSTRAFEL_TESTS)
  add_test(NAME install_into_scratch_prefix
           COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install-test.sh ${CMAKE_BINARY_DIR}
                   $<TARGET_FILE:lustrafel> ${LUSTRAFEL_APP_ID})
  add_test(NAME debian_package COMMAND ${CMAKE_SOURCE_DIR}/tests/install/package-test.sh ${CMAKE_BINARY_DIR}
                                       ${LUSTRAFEL_APP_ID})
endif()
