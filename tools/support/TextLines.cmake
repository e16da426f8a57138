# The lines of a text as a CMake list, for the scripts that check the docs
# against the programs. A semicolon would split a line in two as a list, so
# each is written as <semicolon> in the list; lines_semicolons gives them
# back in one line.
function(lines_of text var)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

function(lines_semicolons line var)
  string(REPLACE "<semicolon>" ";" line "${line}")
  set(${var} "${line}" PARENT_SCOPE)
endfunction()
