# The user guide, one Markdown file per language (docs/guide/guide_<code>.md,
# with the pictures of docs/), made by pandoc into the .docx files that
# Help -> User guide opens beside the client: Quorix_User_Guide.docx in
# Russian, Quorix_User_Guide_<CODE>.docx in the others.
#
# Without pandoc a developer's build makes no guides (a warning says so; the
# tests of the guides report themselves skipped and the archive and package
# hold none), unless QUORIX_REQUIRE_PANDOC (on in scripts/setup.sh test)
# makes pandoc required. QUORIX_USER_GUIDES tells the tests which it was;
# QUORIX_GUIDES lists the files; the target `userguide` makes them.

option(QUORIX_REQUIRE_PANDOC "Stop the configure when pandoc is missing instead of building no user guides" OFF)

find_program(PANDOC_EXECUTABLE pandoc)
if(PANDOC_EXECUTABLE)
  set(QUORIX_USER_GUIDES ON)
elseif(QUORIX_REQUIRE_PANDOC)
  message(FATAL_ERROR "pandoc was not found: it makes the user guide (docs/guide/*.md) into .docx files. "
    "Run scripts/setup.sh to install it (Debian package pandoc), then configure again.")
else()
  set(QUORIX_USER_GUIDES OFF)
  message(WARNING "pandoc was not found: this build makes no user guides (docs/guide/*.md -> .docx), "
    "ships none, and their tests report themselves skipped. Install pandoc (Debian package pandoc) "
    "and configure again to build them.")
endif()

set(QUORIX_GUIDES)
if(QUORIX_USER_GUIDES)
  file(GLOB QUORIX_GUIDE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/guide/guide_*.md)
  file(GLOB QUORIX_GUIDE_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
  foreach(md ${QUORIX_GUIDE_SOURCES})
    get_filename_component(n ${md} NAME_WE)
    string(REGEX REPLACE "^guide_" "" code ${n})
    string(TOUPPER ${code} code)
    if(code STREQUAL "RU")
      set(docx ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Quorix_User_Guide.docx)
    else()
      set(docx ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Quorix_User_Guide_${code}.docx)
    endif()
    # The title and the document's language come from the file's own metadata
    # block; the pictures are found from its folder and embedded. Any warning
    # (a picture not found above all) fails the build instead of leaving a
    # guide with a caption where the picture should be.
    add_custom_command(OUTPUT ${docx}
      COMMAND ${PANDOC_EXECUTABLE} --from=markdown --to=docx --fail-if-warnings
        --resource-path=${PROJECT_SOURCE_DIR}/docs/guide
        --output=${docx} ${md}
      DEPENDS ${md} ${QUORIX_GUIDE_PICTURES}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide
      COMMENT "User guide ${n}.md -> ${docx}"
      VERBATIM)
    list(APPEND QUORIX_GUIDES ${docx})
  endforeach()
else()
  # Guides of an earlier build with pandoc would otherwise be shipped and
  # tested as if this one had made them.
  file(GLOB stale ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Quorix_User_Guide*.docx)
  if(stale)
    file(REMOVE ${stale})
  endif()
endif()
add_custom_target(userguide ALL DEPENDS ${QUORIX_GUIDES})
