# The manifest inside SignPadTest.exe: Common Controls 6, the four Windows
# versions (7, 8, 8.1, 10/11), dpi awareness, and no process code page of
# its own (the library's paths must stay in the system's ANSI code page).
# usage: cmake -DEXE=SignPadTest.exe -P CheckManifest.cmake
file(STRINGS ${EXE} lines)
string(JOIN "\n" manifest ${lines})
set(failures)
foreach(wanted
    "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}" "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}" "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
    ">true</dpiAware>")
  string(FIND "${manifest}" "${wanted}" at)
  if(at EQUAL -1)
    list(APPEND failures "missing: ${wanted}")
  endif()
endforeach()
string(FIND "${manifest}" "activeCodePage" at)
if(NOT at EQUAL -1)
  list(APPEND failures "it sets a code page of its own")
endif()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "SignPadTest.exe's manifest:\n  ${text}")
endif()
