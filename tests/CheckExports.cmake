# The 32-bit zelkpos.dll exports the three entry points without __stdcall
# decoration, and signpad.exe imports them by those names, as it would from
# the vendor's DLL.
set(names ZELK_POS_TRANS CallPosSetKey CallPosSetPath)
foreach(file DLL EXE)
  execute_process(COMMAND ${OBJDUMP} -p ${${file}} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${${file}}")
  endif()
  foreach(name ${names})
    if(NOT dump MATCHES "[ \t]${name}\n")
      message(FATAL_ERROR "${${file}} does not name ${name} undecorated")
    endif()
    if(dump MATCHES "${name}@")
      message(FATAL_ERROR "${${file}} names ${name} decorated")
    endif()
  endforeach()
endforeach()
message(STATUS "undecorated: ${names}")
