# The fixture step of a ctest run that builds the demo database once:
#   cmake -DQUORIXDB=<program> -DSCRIPT=<CreateQuorixDemo.sql> -DDATA_DIR=<folder> -P demodatabase.cmake
# Removes what an earlier run left in DATA_DIR and runs the script there with
# quorixdb, as the account running the tests. A failed run leaves no folder
# behind, so that no test copies half a database.
foreach(v QUORIXDB SCRIPT DATA_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "demodatabase.cmake: ${v} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${DATA_DIR}")
file(MAKE_DIRECTORY "${DATA_DIR}")
execute_process(
  COMMAND "${QUORIXDB}" --data-dir "${DATA_DIR}" --script "${SCRIPT}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE_RECURSE "${DATA_DIR}")
  message(FATAL_ERROR "quorixdb could not build the demo database (${status})")
endif()
