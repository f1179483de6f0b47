# Cross-build for 32-bit Windows with Debian's MinGW-w64: the entry points are
# __stdcall and the stand-in DLL exports them undecorated, as vendor DLLs do.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
