# How Quorix Desk is shipped, included by the top-level CMakeLists.txt after
# the programs, the files of dist/ and the user guides are known.
#
# - The program archive quorix.zip beside the installer (target
#   programarchive, part of the build), which the installer unpacks into the
#   installation folder.
# - The Debian package (cpack -G DEB in the build folder): the same files in
#   /opt/quorix-desk, the launcher as /usr/bin/quorix, links to quorixdb and
#   quorix-notify in /usr/bin, the menu entry and the icon.

set(QUORIX_BIN ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(QUORIX_ICON ${CMAKE_SOURCE_DIR}/resources/quorix.png)
set(QUORIX_SCRIPT_TSQL ${CMAKE_SOURCE_DIR}/sql/CreateQuorixDemo.sql)
set(QUORIX_SCRIPT_EMBEDDED ${CMAKE_SOURCE_DIR}/sql/embedded/CreateQuorixDemo.sql)

# The build folder laid out like an installation: the two editions of the
# demo database's script (the embedded engine's in its own folder) and the
# icon beside the client, as the installer and the launcher look for them.
set(placed)
foreach(pair "${QUORIX_SCRIPT_TSQL}|CreateQuorixDemo.sql"
             "${QUORIX_SCRIPT_EMBEDDED}|embedded/CreateQuorixDemo.sql"
             "${QUORIX_ICON}|quorix.png")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  add_custom_command(OUTPUT ${QUORIX_BIN}/${to}
    COMMAND ${CMAKE_COMMAND} -E copy ${from} ${QUORIX_BIN}/${to}
    DEPENDS ${from}
    VERBATIM)
  list(APPEND placed ${to})
endforeach()

# The archive holds, at its root, what the installation folder holds: the
# client (its Unix mode, executable, kept in the entry), quorixdb,
# quorix-notify, the files
# of dist/, the user guides, the icon and the scripts. Names are relative to
# the bin folder; nothing else of the build folder goes in. It is written
# under another name and takes its place when complete.
set(archived $<TARGET_FILE_NAME:quorix> $<TARGET_FILE_NAME:quorixdb> $<TARGET_FILE_NAME:quorix-notify> ${placed})
set(archived_files ${placed})
foreach(f ${QUORIX_DIST_FILES} ${QUORIX_GUIDES})
  get_filename_component(n ${f} NAME)
  list(APPEND archived ${n})
  list(APPEND archived_files ${n})
endforeach()
list(TRANSFORM archived_files PREPEND ${QUORIX_BIN}/)
set(QUORIX_ARCHIVE ${QUORIX_BIN}/quorix.zip)
add_custom_command(OUTPUT ${QUORIX_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${QUORIX_ARCHIVE}.part
  COMMAND ${CMAKE_COMMAND} -E tar cf ${QUORIX_ARCHIVE}.part --format=zip ${archived}
  COMMAND ${CMAKE_COMMAND} -E rename ${QUORIX_ARCHIVE}.part ${QUORIX_ARCHIVE}
  DEPENDS quorix quorixdb quorix-notify $<TARGET_FILE:quorix> $<TARGET_FILE:quorixdb> $<TARGET_FILE:quorix-notify>
    ${archived_files}
    ${QUORIX_DIST_FILES}
  WORKING_DIRECTORY ${QUORIX_BIN}
  COMMENT "Program archive ${QUORIX_ARCHIVE}"
  VERBATIM)
add_custom_target(programarchive ALL DEPENDS ${QUORIX_ARCHIVE})
add_dependencies(programarchive userguide)

# The Debian package. Only the component "desk" goes in, so that nothing
# else a library of the build may install (tests, benchmarks, the installer,
# static libraries, headers) reaches it.
set(QUORIX_PACKAGE_DIR opt/quorix-desk)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS quorix quorixdb quorix-notify RUNTIME DESTINATION ${QUORIX_PACKAGE_DIR} COMPONENT desk)
# quorix-notify runs from a schedule by its name, and administrators type
# quorixdb's commands: a link in /usr/bin for each. Each finds its language
# files and scripts beside its real file.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
foreach(tool quorix-notify quorixdb)
  file(CREATE_LINK /${QUORIX_PACKAGE_DIR}/${tool} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${tool} SYMBOLIC)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${tool} DESTINATION usr/bin COMPONENT desk)
endforeach()
install(FILES ${QUORIX_DIST_FILES} ${QUORIX_GUIDES} ${QUORIX_ICON} ${QUORIX_SCRIPT_TSQL}
  DESTINATION ${QUORIX_PACKAGE_DIR} COMPONENT desk)
install(FILES ${QUORIX_SCRIPT_EMBEDDED} DESTINATION ${QUORIX_PACKAGE_DIR}/embedded COMPONENT desk)
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/quorix.sh DESTINATION usr/bin RENAME quorix COMPONENT desk)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quorix-desk.desktop DESTINATION usr/share/applications COMPONENT desk)
install(FILES ${QUORIX_ICON} DESTINATION usr/share/icons/hicolor/256x256/apps
  RENAME quorix-desk.png COMPONENT desk)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix-desk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorix Desk developers")
set(CPACK_PACKAGE_CONTACT "Quorix Desk developers <desk@quorix.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "register of software licences and contracts")
# The long description, wrapped for the package's control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quorix Desk keeps an organisation's register of software licences and"
  "contracts: every licence and contract with its dates, cost, responsible"
  "person, department and category, coloured by the days left to expiry."
  "Each person edits what their role allows. The data lives in Microsoft SQL"
  "Server, reached through ODBC, or in the embedded engine: the first start"
  "of quorix creates a demo database there and opens the sign-in to it.")
# Relative destinations land below /, so that the package holds
# /opt/quorix-desk and /usr/...
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL desk)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME quorix-desk)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shipped programs lose their debugging information, nothing they run on.
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps (package
# dpkg-dev, which needs `file`); what they load at run time it cannot see is
# named here: the Qt platform plugins (the client starts on none without
# them) and Qt's translations (its standard buttons and dialogs in the
# user's language). The SQL Server driver and xdg-open (the user guide, the
# exported workbook) are recommended: the embedded engine works without
# either.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "unixodbc, gnome-keyring")
include(CPack)
