# Header-only libraries that Debian installs under /usr/include
# (nlohmann-json). A cross compiler must see them without seeing the rest of
# /usr/include, whose C library headers are the build machine's: the build
# tree gets a folder holding a link to the one directory, and the target puts
# only that folder on the include path.
function(host_header_library target directory header)
  find_path(${target}_INCLUDE_DIR ${directory}/${header} NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${target}_INCLUDE_DIR)
    message(FATAL_ERROR "${directory}/${header} not found: run scripts/install-deps.sh")
  endif()
  set(folder ${CMAKE_BINARY_DIR}/host-include/${target})
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${${target}_INCLUDE_DIR}/${directory} ${folder}/${directory} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${folder})
endfunction()
