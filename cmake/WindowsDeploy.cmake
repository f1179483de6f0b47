# The Windows program folder: `cmake --install` puts SignPadTest.exe, the
# console programs, zelkpos.dll, Qt's platform and style plugins and exactly
# the DLLs they need into <prefix>/bin. CMake works the DLLs out from the
# binaries' imports (objdump); a DLL found nowhere must be Windows' own.
# `cmake --install --strip` strips every program and DLL of the folder,
# those copied from Qt and MinGW too (their symbols and debug sections are
# most of their size).

find_package(Qt6 REQUIRED COMPONENTS Widgets)

# The MinGW runtime DLLs (libstdc++, libgcc, winpthread) live beside the
# cross-compiler; Qt's beside Qt.
set(signpad_runtime_dirs)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
    get_filename_component(dir "${found}" DIRECTORY)
    get_filename_component(dir "${dir}" REALPATH)
    list(APPEND signpad_runtime_dirs "${dir}")
  endif()
endforeach()
get_target_property(signpad_qtcore_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(signpad_qt_bin "${signpad_qtcore_dll}" DIRECTORY)
list(APPEND signpad_runtime_dirs "${signpad_qt_bin}")
list(REMOVE_DUPLICATES signpad_runtime_dirs)

# The tests find the same DLLs under wine on the program's PATH.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN signpad_runtime_dirs ":" signpad_dirs)
  set(CMAKE_CROSSCOMPILING_EMULATOR sh ${CMAKE_CURRENT_LIST_DIR}/wine-path.sh "${signpad_dirs}"
      ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION bin/platforms)
if(TARGET Qt6::QWindowsVistaStylePlugin)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION bin/styles)
endif()

# Windows' own DLLs are those MinGW has an import library for (libuser32.a
# ...), and the API sets; our runtime DLLs are never counted among them.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libkernel32.a
                OUTPUT_VARIABLE signpad_system_lib_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(signpad_system_lib_dir "${signpad_system_lib_dir}" DIRECTORY)
get_filename_component(signpad_system_lib_dir "${signpad_system_lib_dir}" REALPATH)

install(CODE "
  set(SIGNPAD_DIRECTORIES \"${signpad_runtime_dirs}\")
  set(SIGNPAD_SYSTEM_LIB_DIR \"${signpad_system_lib_dir}\")
  set(SIGNPAD_OBJDUMP \"${CMAKE_OBJDUMP}\")
  set(SIGNPAD_STRIP \"${CMAKE_STRIP}\")
  set(SIGNPAD_FOLDER \"\${CMAKE_INSTALL_PREFIX}/bin\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/WindowsDependencies.cmake\")
  signpad_deploy_dependencies()
")
