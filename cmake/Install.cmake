# Installing the desktop game (`cmake --install`) and its Debian package
# (`cpack -G DEB`, see scripts/package.sh): the program in bin/, the content
# pack in share/lustrafel/, the menu entry, the icon at the usual sizes and
# the AppStream metadata.
include(GNUInstallDirs)

set(LUSTRAFEL_APP_ID com.zentrova.Lustrafel)
set(LUSTRAFEL_WEBSITE "https://lustrafel.invalid" CACHE STRING
    "The game's web site: the metadata's home page, screenshots under /screenshots/")
set(LUSTRAFEL_LICENSE "LicenseRef-proprietary" CACHE STRING "The game's licence (an SPDX expression)")
set(LUSTRAFEL_PACK_DIR ${CMAKE_INSTALL_DATADIR}/lustrafel)

# The program finds the installed pack relative to its own folder, so a
# DESTDIR or any prefix works.
file(RELATIVE_PATH pack_from_program /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${LUSTRAFEL_PACK_DIR})
target_compile_definitions(lustrafel_runner PRIVATE LUSTRAFEL_PACK_FROM_PROGRAM="${pack_from_program}")

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
configure_file(${packaging}/${LUSTRAFEL_APP_ID}.metainfo.xml.in ${LUSTRAFEL_APP_ID}.metainfo.xml @ONLY)

install(TARGETS lustrafel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${LUSTRAFEL_PACK_DIR})
install(FILES ${packaging}/${LUSTRAFEL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${LUSTRAFEL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The privacy page the privacy link opens when no promotion server is set: in
# the pack's folder when installed, beside the program in the build tree.
install(FILES ${packaging}/privacy.html DESTINATION ${LUSTRAFEL_PACK_DIR})
configure_file(${packaging}/privacy.html ${CMAKE_BINARY_DIR}/privacy.html COPYONLY)

set(CPACK_PACKAGE_NAME lustrafel)
set(CPACK_PACKAGE_VENDOR Zentrova)
set(LUSTRAFEL_MAINTAINER "Zentrova <games@zentrova.invalid>" CACHE STRING "The Debian package's maintainer")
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
