# yurapon_may_include(target PUBLIC|PRIVATE|INTERFACE path...)
#
# Sources name a header by its path from the top of the tree
# ("x11/x11_drawing.h").  A target does not get the top of the tree on its
# include path, only a folder in the build tree that holds links to the
# folders (or single headers) named here, so that an #include of anything
# else fails to compile.  PUBLIC: whoever links the target may include them
# too, as its own headers include them.
function(yurapon_may_include target visibility)
  set(wall ${CMAKE_BINARY_DIR}/include-walls/${target})
  file(REMOVE_RECURSE ${wall})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${path})
      message(FATAL_ERROR "yurapon_may_include(${target}): there is no ${path}")
    endif()
    get_filename_component(parent ${wall}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${wall}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${visibility} ${wall})
endfunction()
