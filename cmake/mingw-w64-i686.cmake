# Cross-build for 32-bit Windows with Debian's MinGW-w64: the entry points are
# __stdcall and the stand-in DLL exports them undecorated, as vendor DLLs do.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# The tests run under wine (wine32) with code page 949 as for 64-bit, but
# only where the kernel runs 32-bit programs: scripts/windows.sh finds out
# and says so with SIGNPAD_WINE32.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SIGNPAD_WINE32)
if(SIGNPAD_WINE32)
  set(CMAKE_CROSSCOMPILING_EMULATOR env LC_ALL=ko_KR.UTF-8 WINEDEBUG=-all wine)
endif()
