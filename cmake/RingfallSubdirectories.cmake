# ringfall_subdirectories(<folder...>)
#
# add_subdirectory() for each folder named (relative to the calling CMakeLists.txt), in the
# order given. A named folder that is missing stops the configuration (add_subdirectory's own
# error), and so does a folder below the caller that has a CMakeLists.txt the list leaves out:
# a test or benchmark folder is never skipped without anyone seeing it.
function(ringfall_subdirectories)
  set(listed ${ARGN})
  file(GLOB_RECURSE present CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(unlisted "")
  foreach(file IN LISTS present)
    get_filename_component(dir ${file} DIRECTORY)
    if(NOT dir IN_LIST listed)
      list(APPEND unlisted ${dir})
    endif()
  endforeach()
  if(unlisted)
    file(RELATIVE_PATH here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    message(FATAL_ERROR "${here}/CMakeLists.txt does not list the folder(s) ${unlisted}: "
                        "add them to its ringfall_subdirectories() call")
  endif()
  foreach(dir IN LISTS listed)
    add_subdirectory(${dir})
  endforeach()
endfunction()
