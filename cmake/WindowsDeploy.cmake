# The Windows program folder: `cmake --install` puts each program and
# zelkpos.dll into <prefix>/bin by its own install rule, and nothing else:
# every program and DLL carries the MinGW runtime inside itself
# (cmake/mingw-w64-common.cmake), so the folder needs no DLL but Windows'
# own. `cmake --install --strip` strips them.
# tests/CheckWindowsFolder.cmake checks a finished folder against that rule,
# with Windows' own DLLs known from the import libraries MinGW has for them.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libkernel32.a
                OUTPUT_VARIABLE signpad_system_lib_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(signpad_system_lib_dir "${signpad_system_lib_dir}" DIRECTORY)
get_filename_component(signpad_system_lib_dir "${signpad_system_lib_dir}" REALPATH)
