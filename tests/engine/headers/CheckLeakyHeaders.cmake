# cmake -DCHECK=<CheckPublicHeaders.cmake> -DINCLUDE_ROOT=<leaky folder> -P CheckLeakyHeaders.cmake
#
# The header check catches leaks: run on the folder of leaky headers beside this file, it
# must fail and name exactly the offences planted there, and leave the clean header alone.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -DINCLUDE_ROOT=${INCLUDE_ROOT} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
set(expected
    "engine/leak/Window.h includes engine/leak/WindowState.h, which is not a public engine header"
    "engine/leak/Window.h includes SDL2/SDL.h, a library the engine keeps behind its interface"
    "engine/leak/Mixer.h includes SDL_mixer.h, a library the engine keeps behind its interface"
    "3 offence\\(s\\) in 3 public headers")
set(problems "")
if(result EQUAL 0)
  list(APPEND problems "the check passed")
endif()
foreach(line IN LISTS expected)
  if(NOT out MATCHES "${line}")
    list(APPEND problems "missing: ${line}")
  endif()
endforeach()
if(out MATCHES "Clean.h")
  list(APPEND problems "the clean header was reported")
endif()
if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "The header check missed leaks:\n  ${problems}\nIts output:\n${out}")
endif()
