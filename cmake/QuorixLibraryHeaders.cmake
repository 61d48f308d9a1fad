# Include folders of one library each, so that an include across the layers
# does not compile.
#
#   quorix_library_headers(<target> <folder> [LISTED])
#
# makes ${CMAKE_BINARY_DIR}/include/<target>/<folder> a symbolic link to
# src/<folder> and adds ${CMAKE_BINARY_DIR}/include/<target> to the target's
# PUBLIC include folders. An include keeps its spelling ("db/connection.h"),
# and a file sees the headers of its own library and of the libraries it
# links (a PUBLIC link passes them on), never those of another.
#
# LISTED is for a folder that holds another library too (src/platform holds
# platformui in ui/, src/lang holds langforms): the folder is then made in
# the build tree, with one link per header among the target's sources, so
# the other library's headers stay out of sight.
#
# Where the build folder takes no symbolic links, every library includes
# src/ as a whole instead (the build works, an include across the layers is
# not caught), and the configure says so once.

set(QUORIX_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${QUORIX_INCLUDE_ROOT})

# Whether links can be made here: tried once per configure.
set(_quorix_probe ${QUORIX_INCLUDE_ROOT}/.link-probe)
file(REMOVE ${_quorix_probe})
file(CREATE_LINK ${CMAKE_CURRENT_LIST_DIR} ${_quorix_probe} RESULT _quorix_link_result SYMBOLIC)
if(_quorix_link_result STREQUAL "0" AND IS_SYMLINK ${_quorix_probe})
  set(QUORIX_HEADER_LINKS ON)
else()
  set(QUORIX_HEADER_LINKS OFF)
  message(WARNING "Symbolic links cannot be made in ${QUORIX_INCLUDE_ROOT} (${_quorix_link_result}): "
    "every library includes ${PROJECT_SOURCE_DIR}/src as a whole, so an include of another layer's header "
    "compiles here. On Windows, turn on the developer mode (or build as an administrator) and configure again.")
endif()
file(REMOVE ${_quorix_probe})

# Removes a link at `path` that was made before (a file or folder link), never
# what it points to; a real folder of links is emptied and removed.
function(_quorix_remove_links path)
  if(IS_SYMLINK ${path})
    file(REMOVE ${path})
  elseif(IS_DIRECTORY ${path})
    file(GLOB_RECURSE entries LIST_DIRECTORIES false ${path}/*)
    foreach(e ${entries})
      if(NOT IS_SYMLINK ${e})
        message(FATAL_ERROR "${e} is not a link made by quorix_library_headers: remove ${path} by hand")
      endif()
    endforeach()
    # The links are removed themselves; what they point to is not followed.
    file(REMOVE_RECURSE ${path})
  endif()
endfunction()

function(_quorix_link original link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(current STREQUAL original)
      return()
    endif()
  endif()
  _quorix_remove_links(${link})
  cmake_path(GET link PARENT_PATH parent)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${original} ${link} RESULT result SYMBOLIC)
  if(NOT result STREQUAL "0")
    message(FATAL_ERROR "Cannot link ${link} to ${original}: ${result}")
  endif()
endfunction()

function(quorix_library_headers target folder)
  cmake_parse_arguments(H "LISTED" "" "" ${ARGN})
  if(H_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorix_library_headers: unknown arguments ${H_UNPARSED_ARGUMENTS}")
  endif()
  set(source ${PROJECT_SOURCE_DIR}/src/${folder})
  if(NOT IS_DIRECTORY ${source})
    message(FATAL_ERROR "quorix_library_headers(${target}): no folder ${source}")
  endif()
  if(NOT QUORIX_HEADER_LINKS)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    return()
  endif()

  set(root ${QUORIX_INCLUDE_ROOT}/${target})
  set(link ${root}/${folder})
  if(NOT H_LISTED)
    _quorix_link(${source} ${link})
  else()
    # A real folder: a link made by an earlier configure without LISTED goes.
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
    file(MAKE_DIRECTORY ${link})
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    set(wanted)
    foreach(s ${sources})
      if(NOT s MATCHES "\\.h$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${sourceDir} NORMALIZE OUTPUT_VARIABLE header)
      cmake_path(IS_PREFIX source ${header} NORMALIZE inside)
      if(NOT inside)
        message(FATAL_ERROR "quorix_library_headers(${target}): ${header} lies outside ${source}")
      endif()
      cmake_path(RELATIVE_PATH header BASE_DIRECTORY ${source} OUTPUT_VARIABLE relative)
      _quorix_link(${header} ${link}/${relative})
      list(APPEND wanted ${link}/${relative})
    endforeach()
    # Links of headers the library no longer lists.
    file(GLOB_RECURSE present LIST_DIRECTORIES false ${link}/*)
    foreach(p ${present})
      if(NOT p IN_LIST wanted AND IS_SYMLINK ${p})
        file(REMOVE ${p})
      endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY QUORIX_LISTED_FOLDERS ${folder})
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# A header in a shared folder that no library lists is seen by none: says
# which, once every library is known (called at the end of the top
# CMakeLists.txt).
function(quorix_check_library_headers)
  if(NOT QUORIX_HEADER_LINKS)
    return()
  endif()
  get_property(folders GLOBAL PROPERTY QUORIX_LISTED_FOLDERS)
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/src/${folder} ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    foreach(h ${headers})
      file(GLOB linked ${QUORIX_INCLUDE_ROOT}/*/${folder}/${h})
      if(NOT linked)
        message(WARNING "src/${folder}/${h} is in the sources of no library, so no file can include it: "
          "name it in the add_library() of its library in src/${folder}/CMakeLists.txt")
      endif()
    endforeach()
  endforeach()
endfunction()
