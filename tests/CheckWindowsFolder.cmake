# A deployed Windows program folder, checked without running it: it holds
# exactly the programs and DLL the build installs (no runtime DLL: each
# carries its own), every one of the build's machine type and stripped; the
# programs import the three entry points from zelkpos.dll by their
# undecorated names; every DLL needed (recursively) is in the folder or
# Windows' own.
#   cmake -DFOLDER=... -DEXPECTED=name;... -DOBJDUMP=... -DSYSTEM_LIB_DIR=...
#         -DPOINTER_SIZE=4|8 -P CheckWindowsFolder.cmake
if(POINTER_SIZE EQUAL 4)
  set(format "pei-i386")
else()
  set(format "pei-x86-64")
endif()
file(GLOB_RECURSE present RELATIVE "${FOLDER}" "${FOLDER}/*")
list(SORT present)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT present STREQUAL expected)
  message(FATAL_ERROR "${FOLDER} holds [${present}], not exactly [${expected}]")
endif()
message(STATUS "the folder holds exactly: ${present}")

foreach(name ${present})
  set(file "${FOLDER}/${name}")
  execute_process(COMMAND ${OBJDUMP} -f -h "${file}" OUTPUT_VARIABLE head RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT head MATCHES "file format ${format}")
    message(FATAL_ERROR "${file} is not ${format}")
  endif()
  # Stripped: no symbol table and no debugging sections.
  if(head MATCHES "HAS_SYMS" OR head MATCHES "[ \t]\\.debug_")
    message(FATAL_ERROR "${file} is not stripped")
  endif()
endforeach()
message(STATUS "every program and DLL is ${format}, stripped")

file(GLOB programs RELATIVE "${FOLDER}" "${FOLDER}/*.exe")
foreach(program ${programs})
  # The doctor loads the library at run time; the others link to it.
  if(program STREQUAL "signpad-doctor.exe")
    continue()
  endif()
  execute_process(COMMAND ${OBJDUMP} -p "${FOLDER}/${program}" OUTPUT_VARIABLE dump)
  string(REGEX MATCH "DLL Name: zelkpos.dll[^\n]*\n([^D]|D[^L])*" imports "${dump}")
  foreach(entry ZELK_POS_TRANS CallPosSetKey CallPosSetPath)
    if(NOT imports MATCHES "[ \t]${entry}\n")
      message(FATAL_ERROR "${program} does not import ${entry} undecorated from zelkpos.dll")
    endif()
  endforeach()
endforeach()
message(STATUS "the programs import the three entry points from zelkpos.dll undecorated")

set(SIGNPAD_FOLDER "${FOLDER}")
set(SIGNPAD_SYSTEM_LIB_DIR "${SYSTEM_LIB_DIR}")
set(SIGNPAD_OBJDUMP "${OBJDUMP}")
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/WindowsDependencies.cmake)
signpad_check_dependencies()
