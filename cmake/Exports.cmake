# Export lists: every shared library names what it exports in a folder of
# text files (one symbol a line, '#' starts a comment). The list becomes the
# library's version script, so nothing else leaves it, and a test compares the
# built library's dynamic symbol table against it.

function(vg_read_export_list out_var dir)
  file(GLOB lists CONFIGURE_DEPENDS "${dir}/*.txt")
  list(SORT lists)
  # An edited list must reach the version script on the next build.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lists})
  set(symbols "")
  foreach(f IN LISTS lists)
    file(STRINGS "${f}" lines)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "#.*" "" line "${line}")
      string(STRIP "${line}" line)
      if(NOT line STREQUAL "")
        list(APPEND symbols "${line}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES symbols)
  set(${out_var} "${symbols}" PARENT_SCOPE)
endfunction()

function(vg_export_list target dir)
  vg_read_export_list(symbols "${dir}")
  set(script "{\n  global:\n")
  foreach(s IN LISTS symbols)
    string(APPEND script "    ${s};\n")
  endforeach()
  string(APPEND script "  local: *;\n};\n")
  set(map "${CMAKE_BINARY_DIR}/exports/${target}.map")
  file(CONFIGURE OUTPUT "${map}" CONTENT "${script}")
  list(JOIN symbols "\n" flat)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/exports/${target}.list" CONTENT "${flat}\n")
  target_link_options(${target} PRIVATE "-Wl,--version-script=${map}")
  # clang's sanitizers leave a shared library's runtime to the program.
  if(NOT VG_FUZZ)
    target_link_options(${target} PRIVATE "-Wl,--no-undefined")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map}")
endfunction()
