# Fails unless every program in PROGRAMS defines in its dynamic symbol table
# the GL entry points of the CPU mipmaps (window/SoftwareMipmaps.cpp): only
# there do they stand in front of libGL's for the libraries that draw, and a
# program that does not link their object has none of them, with nothing
# else to tell.
set(entries glTexParameteri glTexImage2D glTexSubImage2D glDeleteTextures)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${NM} -D --defined-only ${program}
    OUTPUT_VARIABLE symbols ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} -D ${program} ended with '${status}': ${err}")
  endif()
  foreach(entry IN LISTS entries)
    if(NOT symbols MATCHES " T ${entry}\n")
      message(FATAL_ERROR "${program} does not export ${entry}: link tolvane_window_mipmaps")
    endif()
  endforeach()
endforeach()
