# ringfall_library(<target> [SOURCES <files...>] [INTERNAL <headers...>])
#
# A static library for the folder of the calling CMakeLists.txt (sources: every .cpp of the
# folder unless SOURCES names them). Code includes headers by their repository path
# ("engine/render/Mesh.h"); instead of one include root for the whole tree, each library gets
# its own include folder in the build tree holding links to just its public headers, every .h
# of the folder except those named INTERNAL. A target sees a library's public headers only
# when it links that library, and nobody outside sees its internal headers, so an include that
# crosses a boundary the link graph does not allow fails to compile. The library's own sources
# also see its internal headers.
#
# Internal headers of a library that a white-box test needs: ringfall_internal_includes().
function(ringfall_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;INTERNAL" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header IN LISTS ARG_INTERNAL)
    if(NOT header IN_LIST headers)
      message(FATAL_ERROR "${target}: INTERNAL names ${header}, which is not a header of ${folder}")
    endif()
  endforeach()

  set(public_root ${CMAKE_BINARY_DIR}/include/${target})
  set(internal_root ${CMAKE_BINARY_DIR}/include-internal/${target})
  file(REMOVE_RECURSE ${public_root} ${internal_root})
  file(MAKE_DIRECTORY ${public_root}/${folder} ${internal_root}/${folder})
  foreach(header IN LISTS headers)
    if(header IN_LIST ARG_INTERNAL)
      set(root ${internal_root})
    else()
      set(root ${public_root})
    endif()
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()

  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${public_root} PRIVATE ${internal_root})
  set_property(TARGET ${target} PROPERTY RINGFALL_INTERNAL_INCLUDE ${internal_root})
endfunction()

# ringfall_internal_includes(<target> <library...>): lets a test of those libraries include
# their internal headers too.
function(ringfall_internal_includes target)
  foreach(library IN LISTS ARGN)
    target_include_directories(${target} PRIVATE
                               $<TARGET_PROPERTY:${library},RINGFALL_INTERNAL_INCLUDE>)
  endforeach()
endfunction()
