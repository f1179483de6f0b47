# Shared part of the MinGW-w64 toolchain files; _triple names the target.
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Without the window, one self-contained .exe: no MinGW runtime DLLs to
# carry to the till. With the window (Qt's DLLs use the shared runtime), the
# programs use the runtime DLLs the folder ships anyway: one C++ runtime in
# the process, and no copy of it in each program. A DLL (the stand-in
# zelkpos.dll) stays self-contained, as a vendor's DLL is.
# SIGNPAD_SHARED_RUNTIME chooses for the programs; it follows
# SIGNPAD_BUILD_GUI unless set.
if(NOT DEFINED SIGNPAD_SHARED_RUNTIME)
  if(DEFINED SIGNPAD_BUILD_GUI AND NOT SIGNPAD_BUILD_GUI)
    set(SIGNPAD_SHARED_RUNTIME OFF)
  else()
    set(SIGNPAD_SHARED_RUNTIME ON)
  endif()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SIGNPAD_SHARED_RUNTIME)
if(NOT SIGNPAD_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endif()
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_DLLTOOL ${_triple}-dlltool)
