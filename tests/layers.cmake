# The platform-free layers (runtime/, player/, startup/) include no platform
# header (SDL, SDL_ttf, fontconfig, X11, FluidSynth), and the build compiles
# them with no platform include path. Included by tests/CMakeLists.txt it
# adds the test; run with -P it is the test.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  add_test(NAME layers_include_no_platform_headers
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json
            -P ${CMAKE_CURRENT_LIST_FILE})
  return()
endif()

set(found "")
foreach(layer runtime player startup)
  file(GLOB_RECURSE files ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(line MATCHES "include[ \t]*[<\"](SDL|SDL2/|fontconfig/|X11/|fluidsynth)")
        file(RELATIVE_PATH rel ${ROOT} ${f})
        string(STRIP "${line}" line)
        string(APPEND found "\n  ${rel}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

# How the build compiles the layers' sources.
if(NOT EXISTS ${COMMANDS})
  message(FATAL_ERROR "${COMMANDS} is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS on")
endif()
file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(compiled 0)
foreach(i RANGE ${last})
  string(JSON file GET "${commands}" ${i} file)
  if(NOT file MATCHES "^${ROOT}/(runtime|player|startup)/")
    continue()
  endif()
  math(EXPR compiled "${compiled} + 1")
  string(JSON command GET "${commands}" ${i} command)
  if(command MATCHES "-(I|isystem) *[^ ]*(SDL|fontconfig|freetype|harfbuzz|fluidsynth|X11)[^ ]*")
    file(RELATIVE_PATH rel ${ROOT} ${file})
    string(APPEND found "\n  ${rel} is compiled with ${CMAKE_MATCH_0}")
  endif()
endforeach()
if(compiled EQUAL 0)
  string(APPEND found "\n  no source of the layers in ${COMMANDS}")
endif()

if(found)
  message(FATAL_ERROR "the platform-free layers reach platform headers:${found}")
endif()
message(STATUS "runtime/, player/ and startup/ include no platform header")
