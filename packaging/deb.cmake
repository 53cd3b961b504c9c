# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# The Debian package that `cpack` makes in a build folder: lorvane_<version>_amd64.deb.
# A native package (its version has no Debian revision): the project packages itself from
# its own tree, so packaging/changelog is the package's one changelog.

set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvik Systems")
set(CPACK_PACKAGE_CONTACT "Lorvane maintainers <maintainers@lorvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "store logo images in a portable printer over a serial port")
set(CPACK_PACKAGE_DESCRIPTION [=[
Lorvane turns PCX, BMP, JPEG and PNG files into one-bit dithered logos,
packs up to 60 of them into one download image with a checksum, stores them
in the memory of a portable receipt printer on a serial line and prints them
on request.

This package holds three programs: lorvane, the desktop program (Qt,
English and Japanese), whose window is a terminal log that also works as a
serial terminal; lorvane-cli, the same jobs from a shell, for scripts and
for provisioning printers; and lorvane-printer-sim, an emulated printer on
a pseudo-terminal, for trying everything without hardware.]=])
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Japanese texts and a font with Japanese glyphs, for the Japanese window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_LORVANE_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/drop_comment_sections.cmake)
include(CPack)

set(LORVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/lorvane)

# The copyright file, in Debian's machine-readable format, with the licence text of LICENSE:
# each line indented by one space, an empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${license}")
set(LORVANE_COPYRIGHT ${CMAKE_MATCH_1})
string(FIND "${license}" "Permission is hereby" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(LORVANE_LICENSE_TEXT " ${license}")
set(LORVANE_CONTACT ${CPACK_PACKAGE_CONTACT})
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${LORVANE_DOC_DIR})

# The changelog, compressed as Debian wants it (no name or time stamp in the gzip header).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_command(
  OUTPUT ${changelog}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/changelog ${changelog}
  COMMAND ${GZIP_PROGRAM} -9nf ${changelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(lorvane-changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${LORVANE_DOC_DIR})
