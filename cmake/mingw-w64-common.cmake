# Shared part of the MinGW-w64 toolchain files; _triple names the target.
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Every program and DLL carries the MinGW runtime (libgcc, libstdc++,
# winpthread) inside itself: no runtime DLL ships, none of another
# program's can be picked up in its place, and the folder holds only our
# own files. -static also takes winpthread's static archive.
# The subsystem version is the oldest Windows the files claim to run on:
# Windows 7 (6.1), the tills' floor (tests/CheckWindows7.cmake keeps it).
set(_signpad_link "-static -static-libgcc -static-libstdc++ -Wl,--major-subsystem-version,6,--minor-subsystem-version,1 -Wl,--major-os-version,6,--minor-os-version,1")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_signpad_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_signpad_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_signpad_link}")
set(CMAKE_DLLTOOL ${_triple}-dlltool)
