# Cross-build for 64-bit Windows with Debian's MinGW-w64; the tests run under
# wine (CMAKE_CROSSCOMPILING_EMULATOR), with the Korean ANSI code page 949.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# The tests run under wine as on a Korean Windows: ANSI code page 949. Wine
# takes it from the locale, which must exist (locale-gen ko_KR.UTF-8).
set(CMAKE_CROSSCOMPILING_EMULATOR env LC_ALL=ko_KR.UTF-8 WINEDEBUG=-all wine)
