# Collects the C and C++ sources below the given folders of the source tree.
function(zav_glob_sources out_var)
  set(patterns)
  foreach(folder IN LISTS ARGN)
    list(APPEND patterns
      ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
      ${PROJECT_SOURCE_DIR}/${folder}/*.c)
  endforeach()
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${patterns})
  list(SORT found)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()
