# Writes OUTPUT, a header defining TOLVANE_PROGRAM_VERSION as "Tolvane
# VERSION (git COMMIT)", from the commit SOURCE_DIR is at. Run at every
# build; the header is touched only when its text changes, so that only then
# is anything compiled again.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=1.0 -P WriteProgramVersion.cmake

# --no-optional-locks: describe's check for changes would otherwise refresh
# the index, and two builds at once could then fail on its lock.
execute_process(
  COMMAND git --no-optional-locks describe --always --dirty --abbrev=12
  WORKING_DIRECTORY ${SOURCE_DIR}
  OUTPUT_VARIABLE commit
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE failed)
if(failed OR commit STREQUAL "")
  set(text "Tolvane ${VERSION}")
else()
  set(text "Tolvane ${VERSION} (git ${commit})")
endif()

set(content "// Made at build time by app/WriteProgramVersion.cmake.\n#define TOLVANE_PROGRAM_VERSION \"${text}\"\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL content)
  file(WRITE ${OUTPUT} "${content}")
endif()
