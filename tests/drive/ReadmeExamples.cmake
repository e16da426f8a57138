# Fails unless every example drive of README.md and docs/*.md still prints
# what is written under it: a line "    $ build/tolvane-drive ARGS" followed
# by its output, indented as it is, up to the next empty line. Each command
# is run as written from the source tree's root, with this build's
# tolvane-drive. scripts/make-pictures writes those lines again when the
# physics changes.
#   cmake -DDRIVE=tolvane-drive -DSOURCE=source-tree -P ReadmeExamples.cmake
include(${SOURCE}/tools/support/TextLines.cmake)
file(GLOB docs ${SOURCE}/docs/*.md)
set(checked 0)
set(failures "")
foreach(doc ${SOURCE}/README.md ${docs})
  file(READ ${doc} text)
  lines_of("${text}" lines)
  set(command "")
  foreach(line IN LISTS lines)
    if(command STREQUAL "")
      if(line MATCHES "^    \\$ (build/tolvane-drive .*)$")
        set(command "${CMAKE_MATCH_1}")
        set(expected "")
      endif()
      continue()
    endif()
    if(line MATCHES "^    (.*)$")
      string(APPEND expected "${CMAKE_MATCH_1}\n")
      continue()
    endif()
    # The example's output has ended: run it.
    lines_semicolons("${command}" command)
    lines_semicolons("${expected}" expected)
    string(REGEX REPLACE "^build/tolvane-drive" "${DRIVE}" run "${command}")
    execute_process(COMMAND sh -c "${run}" WORKING_DIRECTORY ${SOURCE}
      OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
    math(EXPR checked "${checked} + 1")
    if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
      string(APPEND failures "${doc}: ${command}\n  exit status ${status}${errors}\n"
        "  printed:\n${output}  the document says:\n${expected}")
    else()
      message(STATUS "${command}: as ${doc} says")
    endif()
    set(command "")
  endforeach()
  if(NOT command STREQUAL "")
    string(APPEND failures "${doc}: ${command}: the document ends inside its output\n")
  endif()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no example drive (\"    $ build/tolvane-drive ...\") in README.md or docs/")
endif()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}If the physics changed, run scripts/make-pictures and look at "
    "what it made.")
endif()
