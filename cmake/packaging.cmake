# The release packages CPack makes from the install rules: the .deb and the Linux tarball.
# scripts/package.sh drives it (`make package`) and adds the Windows zip and the page.
set(RIDEDOV_PACKAGE_MAINTAINER "The ridedov developers <ridedov@example.org>"
  CACHE STRING "Maintainer field of the .deb")

set(CPACK_PACKAGE_NAME ridedov)
set(CPACK_PACKAGE_VENDOR "the ridedov developers")
set(CPACK_PACKAGE_CONTACT "${RIDEDOV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "open quests of a saved game of an old DOS role-playing game")
# Lines of the long description; CPack indents them for the control file.
set(CPACK_PACKAGE_DESCRIPTION
  "ridedov is run in the game's directory and reads a saved game and the item
list. It prints the quests open in that save: what to fetch, return or hunt,
for whom, where to go (with the compass bearing from the nearest landmark
town), where to deliver, and by which date. It only reads files.")
if(TARGET ridedov-map)
  string(APPEND CPACK_PACKAGE_DESCRIPTION "

ridedov-map draws the same save as a map: an SVG picture, a self-contained
HTML page with the quests sorted by deadline, or JSON.")
endif()
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

# Archive names: ridedov-<version>-linux-x86_64.tar.gz with that folder on top, and the
# Debian name ridedov_<version>_amd64.deb.
string(TOLOWER "${CMAKE_SYSTEM_NAME}" RIDEDOV_SYSTEM)
set(CPACK_PACKAGE_FILE_NAME
  "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${RIDEDOV_SYSTEM}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Run on the staging folder of each package before it is packed: compressed man pages, the
# Debian copyright file and changelog, and fixed file times.
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/package-stage.cmake")
set(CPACK_RIDEDOV_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_RIDEDOV_DOCDIR "${CMAKE_INSTALL_DOCDIR}")
set(CPACK_RIDEDOV_MANDIR "${CMAKE_INSTALL_MANDIR}")

include(CPack)
