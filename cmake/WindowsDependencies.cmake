# The DLLs that the Windows programs in a folder need, recursively, found by
# CMake from their imports. Used at install time (SIGNPAD_DIRECTORIES: where
# to look; the DLLs found are copied into the folder) and as a check of a
# finished folder (no directories: everything must be in it already).
#   cmake -DSIGNPAD_FOLDER=... -DSIGNPAD_SYSTEM_LIB_DIR=/usr/<triple>/lib
#         -DSIGNPAD_OBJDUMP=<triple>-objdump -P WindowsDependencies.cmake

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

function(signpad_deploy_dependencies)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
  set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${SIGNPAD_OBJDUMP}")
  file(GLOB executables "${SIGNPAD_FOLDER}/*.exe")
  file(GLOB_RECURSE libraries "${SIGNPAD_FOLDER}/*.dll")
  file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${executables}
    LIBRARIES ${libraries}
    DIRECTORIES "${SIGNPAD_FOLDER}" ${SIGNPAD_DIRECTORIES}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    PRE_EXCLUDE_REGEXES "^[Aa][Pp][Ii]-[Mm][Ss]-" "^[Ee][Xx][Tt]-[Mm][Ss]-")
  set(missing)
  foreach(name ${unresolved})
    signpad_is_windows_dll("${name}" own)
    if(NOT own)
      list(APPEND missing "${name}")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "${SIGNPAD_FOLDER}: needed but found nowhere: ${missing}")
  endif()
  set(copied)
  foreach(file ${resolved})
    get_filename_component(dir "${file}" DIRECTORY)
    get_filename_component(name "${file}" NAME)
    signpad_is_windows_dll("${name}" own)
    if(own OR dir STREQUAL SIGNPAD_FOLDER)
      continue()
    endif()
    if(NOT SIGNPAD_DIRECTORIES)
      message(FATAL_ERROR "${SIGNPAD_FOLDER}: ${name} is taken from ${dir}, not from the folder")
    endif()
    file(INSTALL "${file}" DESTINATION "${SIGNPAD_FOLDER}")
    list(APPEND copied "${name}")
  endforeach()
  list(LENGTH copied n)
  message(STATUS "${SIGNPAD_FOLDER}: ${n} DLLs added: ${copied}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  signpad_deploy_dependencies()
endif()
