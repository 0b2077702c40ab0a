# Run by CPack on each package's staging folder before packing it (CPACK_PRE_BUILD_SCRIPTS):
# strips the programs' compiler notes, compresses the man pages, adds the Debian copyright file
# and changelog beside the README (and, in the .deb only, compresses the long documents the
# README does not link; in the tarball only, a README at its top), and gives every entry the
# same time, so that the packages do not depend on when they were built.
set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(src "${CPACK_RIDEDOV_SOURCE_DIR}")

file(GLOB_RECURSE staged LIST_DIRECTORIES false "${stage}/*")
# Programs as Debian ships them: no compiler notes either (the symbols went at install).
set(programs "${staged}")
list(FILTER programs INCLUDE REGEX "/bin/[^/]+$")
foreach(program IN LISTS programs)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${program}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(pages "${staged}")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+[.][1-9]$")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(readmes "${staged}")
list(FILTER readmes INCLUDE REGEX "/doc/ridedov/README[.]md$")
list(LENGTH readmes found)
if(NOT found EQUAL 1)
  message(FATAL_ERROR "package-stage: expected one doc/ridedov/README.md in ${stage}")
endif()
get_filename_component(docdir "${readmes}" DIRECTORY)

# The copyright file in Debian's machine-readable form, with the license's own text.
file(STRINGS "${src}/LICENSE" license_lines)
set(license_body "")
set(notice "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(notice "${CMAKE_MATCH_1}")
  elseif(line STREQUAL "MIT License")
  elseif(line STREQUAL "")
    if(NOT license_body STREQUAL "")
      string(APPEND license_body " .\n")
    endif()
  else()
    string(APPEND license_body " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE " \\.\n$" "" license_body "${license_body}")
file(WRITE "${docdir}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ridedov\n"
  "\n"
  "Files: *\n"
  "Copyright: ${notice}\n"
  "License: Expat\n"
  "${license_body}")

# CHANGELOG.md ("## VERSION - YYYY-MM-DD" sections of "- " items) in the Debian changelog form.
file(STRINGS "${src}/CHANGELOG.md" md_lines)
set(changelog "")
set(in_entry OFF)
set(trailer "")
set(last_day "")
set(minutes_before 0)
foreach(line IN LISTS md_lines)
  if(line MATCHES "^## ([0-9][0-9A-Za-z.+~]*) - ([0-9]+-[0-9]+-[0-9]+)$")
    string(APPEND changelog "${trailer}")
    # Only the day is written down: entries of the same day are a minute apart, the newest at
    # noon, so that each is dated after the one before it.
    if(CMAKE_MATCH_2 STREQUAL last_day)
      math(EXPR minutes_before "${minutes_before} + 1")
    else()
      set(minutes_before 0)
    endif()
    set(last_day "${CMAKE_MATCH_2}")
    execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2} 12:00:00 UTC ${minutes_before} minutes ago"
      OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "ridedov (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(trailer "\n -- ${CPACK_PACKAGE_CONTACT}  ${stamp}\n\n")
    set(in_entry ON)
  elseif(line MATCHES "^#")
    set(in_entry OFF)
  elseif(in_entry AND line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(in_entry AND line MATCHES "^  +(.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}${trailer}")
if(changelog STREQUAL "")
  message(FATAL_ERROR "package-stage: no version section in ${src}/CHANGELOG.md")
endif()
file(WRITE "${docdir}/changelog" "${changelog}")
execute_process(COMMAND gzip -9nf "${docdir}/changelog" COMMAND_ERROR_IS_FATAL ANY)

# Debian compresses documents of more than 4 KB; the tarball keeps them readable as they are.
# The README and what it links stay as they are in the .deb too, as Debian keeps its HTML
# documentation, or their links would lead nowhere; pictures are compressed already.
if(CPACK_GENERATOR STREQUAL "DEB")
  include("${src}/scripts/check-links.cmake")
  ridedov_doc_files("${readmes}" linked)
  file(GLOB_RECURSE docs LIST_DIRECTORIES false "${docdir}/*")
  foreach(doc IN LISTS docs)
    get_filename_component(name "${doc}" NAME)
    file(SIZE "${doc}" size)
    list(FIND linked "${doc}" at)
    if(size GREATER 4096 AND NOT doc STREQUAL readmes AND at EQUAL -1 AND
        NOT name MATCHES "^copyright$|[.](gz|png|jpe?g|gif|svg|html?)$")
      execute_process(COMMAND gzip -9nf "${doc}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
endif()

# The tarball's top folder says what is where, for someone who has just unpacked it.
if(CPACK_GENERATOR STREQUAL "TGZ")
  get_filename_component(top "${docdir}/../../.." ABSOLUTE)
  file(WRITE "${top}/README"
    "ridedov ${CPACK_PACKAGE_VERSION} for Linux on x86-64: the open quests of a saved game.\n"
    "\n"
    "  bin/ridedov, bin/ridedov-map   the programs; run them in the game's folder\n"
    "  share/doc/ridedov/README.md    the player's guide, with its pictures beside it\n"
    "  share/man/man1                 the manual pages (man -l share/man/man1/ridedov.1.gz)\n"
    "\n"
    "To install it for yourself, in ~/.local:\n"
    "  tar -xzf ${CPACK_PACKAGE_FILE_NAME}.tar.gz --strip-components=1 --exclude=README -C ~/.local\n")
endif()

# Files a packager gives the same time; CPack itself dates the entries from SOURCE_DATE_EPOCH.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find "${stage}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
    COMMAND_ERROR_IS_FATAL ANY)
endif()
