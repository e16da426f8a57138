# Fails unless the table of figures (docs/performance.md, passed as TABLE)
# has, for every headline figure of tolvane-bench, a row that starts as
# "tolvane-bench --list-figures" prints it: name, unit, target and meaning as
# the program says them.
execute_process(COMMAND ${BENCH} --list-figures
  OUTPUT_VARIABLE rows ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR rows STREQUAL "")
  message(FATAL_ERROR "tolvane-bench --list-figures ended with '${status}':\n${err}")
endif()
file(READ ${TABLE} table)
include(${CMAKE_CURRENT_LIST_DIR}/../../support/TextLines.cmake)
lines_of("${rows}" rows)
set(missing "")
foreach(row IN LISTS rows)
  if(row STREQUAL "")
    continue()
  endif()
  lines_semicolons("${row}" row)
  string(FIND "${table}" "\n${row}" at)
  if(at LESS 0)
    string(APPEND missing "  ${row}\n")
  endif()
endforeach()
if(NOT missing STREQUAL "")
  message(FATAL_ERROR "${TABLE}'s table of tolvane-bench figures lacks these rows as the "
    "program gives them (each row may go on with its measured range):\n${missing}")
endif()
