# The version resource every shipped Windows program and DLL carries
# (Explorer's Details, deployment tools' inventories), from the project's
# one version; the installer and its uninstaller carry the same fields
# (scripts/windows-installer.sh), and its Apps entry names the same
# Publisher.
set(SIGNPAD_COMPANY "SignPadTest" CACHE STRING
    "CompanyName of the Windows files' version resources, and the Publisher of the installer's Apps entry")
# The company as each file that carries it quotes it, so that a name such
# as (주)젤크 "POS" reaches Windows as it was given: a resource script's
# string ("" for a quote, \\ for a backslash); NSIS's text of a version
# resource ($\" for a quote), and its strings read when the installer runs
# (the Apps entry's Publisher: $$ for a dollar sign, too).
string(REPLACE "\\" "\\\\" SIGNPAD_COMPANY_RC "${SIGNPAD_COMPANY}")
string(REPLACE "\"" "\"\"" SIGNPAD_COMPANY_RC "${SIGNPAD_COMPANY_RC}")
string(REPLACE "\"" "$\\\"" SIGNPAD_COMPANY_NSIS_TEXT "${SIGNPAD_COMPANY}")
string(REPLACE "$" "$$" SIGNPAD_COMPANY_NSIS "${SIGNPAD_COMPANY}")
string(REPLACE "\"" "$\\\"" SIGNPAD_COMPANY_NSIS "${SIGNPAD_COMPANY_NSIS}")
if(NOT WIN32)
  function(signpad_version_resource)
  endfunction()
  return()
endif()
# Windows wants four numbers: 1.0 is 1.0.0.0.
set(SIGNPAD_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
if(PROJECT_VERSION_PATCH)
  set(SIGNPAD_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
endif()
string(REPLACE "." "," SIGNPAD_FILE_VERSION_COMMAS ${SIGNPAD_FILE_VERSION})
set(_signpad_version_rc_in ${CMAKE_CURRENT_LIST_DIR}/VersionInfo.rc.in)

# signpad_version_resource(TARGET DESCRIPTION): TARGET's FileDescription is
# DESCRIPTION; the rest is the project's.
function(signpad_version_resource target description)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    set(SIGNPAD_FILE_TYPE VFT_DLL)
    set(suffix .dll)
  else()
    set(SIGNPAD_FILE_TYPE VFT_APP)
    set(suffix .exe)
  endif()
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(SIGNPAD_FILE_DESCRIPTION "${description}")
  set(SIGNPAD_FILE_NAME "${name}${suffix}")
  set(SIGNPAD_INTERNAL_NAME "${name}")
  configure_file(${_signpad_version_rc_in} ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()
