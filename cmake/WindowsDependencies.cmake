# Every DLL that the Windows programs and DLLs of a folder need, recursively,
# is in the folder or is Windows' own (found by CMake from their imports).
#   cmake -DSIGNPAD_FOLDER=... -DSIGNPAD_SYSTEM_LIB_DIR=/usr/<triple>/lib
#         -DSIGNPAD_OBJDUMP=<triple>-objdump -P WindowsDependencies.cmake

# Windows' own DLLs are those MinGW has an import library for (libuser32.a
# ...), and the API sets; the MinGW runtime's DLLs are never among them.
function(signpad_is_windows_dll name out)
  string(TOLOWER "${name}" lower)
  string(REGEX REPLACE "\\.dll$" "" stem "${lower}")
  set(own FALSE)
  if(lower MATCHES "^(api|ext)-ms-")
    set(own TRUE)
  elseif(NOT lower MATCHES "^lib(stdc\\+\\+|gcc_s|winpthread)" AND EXISTS "${SIGNPAD_SYSTEM_LIB_DIR}/lib${stem}.a")
    set(own TRUE)
  endif()
  set(${out} ${own} PARENT_SCOPE)
endfunction()

function(signpad_check_dependencies)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${SIGNPAD_OBJDUMP}")
  # CMake looks a DLL up by its lower-case name, as Windows would; this
  # file system tells case, so the folder is searched through a twin of
  # lower-case links to its DLLs.
  string(RANDOM LENGTH 12 tag)
  set(twin "${SIGNPAD_FOLDER}/../.dll-names-${tag}")
  file(MAKE_DIRECTORY "${twin}")
  file(GLOB dlls "${SIGNPAD_FOLDER}/*.dll" "${SIGNPAD_FOLDER}/*.DLL")
  foreach(dll ${dlls})
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" lower)
    file(CREATE_LINK "${dll}" "${twin}/${lower}" SYMBOLIC)
  endforeach()
  file(GLOB executables "${SIGNPAD_FOLDER}/*.exe")
  file(GLOB_RECURSE libraries "${SIGNPAD_FOLDER}/*.dll")
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${executables}
    LIBRARIES ${libraries}
    DIRECTORIES "${twin}"
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    PRE_EXCLUDE_REGEXES "^[Aa][Pp][Ii]-[Mm][Ss]-" "^[Ee][Xx][Tt]-[Mm][Ss]-")
  file(REMOVE_RECURSE "${twin}")
  set(missing)
  foreach(name ${unresolved})
    signpad_is_windows_dll("${name}" own)
    if(NOT own)
      list(APPEND missing "${name}")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "${SIGNPAD_FOLDER}: needed but neither in the folder nor Windows' own: ${missing}")
  endif()
  list(LENGTH resolved n)
  message(STATUS "${SIGNPAD_FOLDER}: every DLL needed is here (${n}) or Windows' own")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  signpad_check_dependencies()
endif()
