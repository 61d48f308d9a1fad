# quorix_python_with(<module> <variable> <why>): sets <variable> to a python3
# that can import <module> (the one on the PATH, or the system's when
# another one comes first); the configure stops, saying <why>, when none can.
function(quorix_python_with module variable why)
  find_program(QUORIX_PATH_PYTHON3 python3)
  foreach(p ${QUORIX_PATH_PYTHON3} /usr/bin/python3)
    if(EXISTS ${p})
      execute_process(COMMAND ${p} -c "import ${module}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
      if(rc EQUAL 0)
        set(${variable} ${p} PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "No python3 with ${module}: ${why}")
endfunction()
