# cmake -DINCLUDE_ROOT=<dir> -P CheckPublicHeaders.cmake
#
# Checks the public headers of the engine libraries: every header in
# <INCLUDE_ROOT>/engine_*/engine/<folder>/ (the links ringfall_library makes to a library's
# public headers). A public header may include neither a header of the libraries the engine
# keeps inside (GL, EGL, SDL, SDL_mixer, Bullet, SQLite, curl, FreeType) nor an engine header
# that is not public itself (an internal one). Each offence is printed as one line naming the
# header and what it includes; any offence fails the check.

cmake_minimum_required(VERSION 3.25)

if(NOT INCLUDE_ROOT OR NOT IS_DIRECTORY "${INCLUDE_ROOT}")
  message(FATAL_ERROR "CheckPublicHeaders: INCLUDE_ROOT \"${INCLUDE_ROOT}\" is not a folder")
endif()

# Include targets of the outside libraries, as they are spelled: <GLES3/gl3.h>, <EGL/egl.h>,
# <SDL2/SDL.h>, <SDL_mixer.h>, <btBulletDynamicsCommon.h>, <LinearMath/...>,
# <BulletCollision/...>, <sqlite3.h>, <curl/curl.h>, <ft2build.h>, FT_FREETYPE_H, ...
set(sealed "^(GLES[0-9]*/|EGL/|KHR/|GL/|SDL|bt|Bullet[A-Za-z]*/|LinearMath/|sqlite3|curl/|ft2build|freetype|FT_)")

file(GLOB headers LIST_DIRECTORIES false "${INCLUDE_ROOT}/engine_*/engine/*/*.h")
set(public "")
foreach(header IN LISTS headers)
  string(REGEX REPLACE "^.*/(engine/[^/]+/[^/]+\\.h)$" "\\1" name "${header}")
  list(APPEND public "${name}")
endforeach()
if(NOT public)
  message(FATAL_ERROR "CheckPublicHeaders: no public headers under ${INCLUDE_ROOT}")
endif()

set(offences 0)
foreach(header IN LISTS headers)
  string(REGEX REPLACE "^.*/(engine/[^/]+/[^/]+\\.h)$" "\\1" name "${header}")
  file(STRINGS "${header}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]?([^>\" \t]*).*$" "\\1" target "${line}")
    if(target MATCHES "${sealed}")
      message("${name} includes ${target}, a library the engine keeps behind its interface")
      math(EXPR offences "${offences} + 1")
    elseif(target MATCHES "^engine/" AND NOT target IN_LIST public)
      message("${name} includes ${target}, which is not a public engine header")
      math(EXPR offences "${offences} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH public count)
if(offences GREATER 0)
  message(FATAL_ERROR "CheckPublicHeaders: ${offences} offence(s) in ${count} public headers")
endif()
message("CheckPublicHeaders: ${count} public headers include nothing sealed")
