# cmake -DOBJECTS=<a|b|...> -DTEST_PROGRAM=<zavgame> -DSOURCE_DIR=<source root>
#       -DPLAYER_BUILD=<folder> -DGENERATOR=<generator> -DC_COMPILER=<cc> -DCXX_COMPILER=<c++>
#       -DOWN_COMMANDS=<this build's compile_commands.json> -P PlayerBuildCheck.cmake
# Fails when a compile command of a players' build, configured in PLAYER_BUILD, defines a ZAV_TEST_
# name, or when an object of the players' build names a ZAV_TEST_ variable; fails as well when this
# build's own commands or its program do not: that shows each search finds a name where there is
# one.
set(failed FALSE)

# The ZAV_TEST_ names the compile commands of the file define, with the file each is given to.
function(zav_defined_test_names commands result)
  file(READ ${commands} json)
  string(JSON count LENGTH "${json}")
  set(found)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON command GET "${json}" ${index} command)
      string(REGEX MATCHALL "-D[ \t]*ZAV_TEST_[A-Za-z0-9_]*" defined "${command}")
      if(defined)
        string(JSON source GET "${json}" ${index} file)
        list(REMOVE_DUPLICATES defined)
        list(APPEND found "${source}: ${defined}")
      endif()
    endforeach()
  endif()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# A players' build as the README configures one: only its commands are read, nothing is compiled.
# The folder is kept between runs, so a later run only configures it again.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${PLAYER_BUILD} -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=Release -DZAV_BUILD_TESTS=OFF -DZAV_BUILD_BENCH=OFF -DZAV_BUILD_TOOLS=OFF
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  RESULT_VARIABLE configured
  OUTPUT_VARIABLE configureOutput
  ERROR_VARIABLE configureOutput)
if(NOT configured EQUAL 0 OR NOT EXISTS ${PLAYER_BUILD}/compile_commands.json)
  message(FATAL_ERROR "the players' build could not be configured in ${PLAYER_BUILD}:\n${configureOutput}")
endif()
zav_defined_test_names(${PLAYER_BUILD}/compile_commands.json defined)
if(defined)
  list(LENGTH defined units)
  list(JOIN defined "\n" listed)
  message(SEND_ERROR "the players' build defines a test name for ${units} compiled units:\n${listed}")
  set(failed TRUE)
endif()
zav_defined_test_names(${OWN_COMMANDS} own)
if(NOT own MATCHES "-DZAV_TEST_SEAMS")
  message(FATAL_ERROR "this build has the tests, yet none of ${OWN_COMMANDS} defines ZAV_TEST_SEAMS")
endif()

string(REPLACE "|" ";" objects "${OBJECTS}")
list(LENGTH objects count)
if(count EQUAL 0)
  message(FATAL_ERROR "no object of the players' build to look at")
endif()
foreach(object IN LISTS objects)
  file(STRINGS ${object} named REGEX "ZAV_TEST_[A-Z_]+")
  if(named)
    message(SEND_ERROR "${object} names a test variable in a build without the tests: ${named}")
    set(failed TRUE)
  endif()
endforeach()
file(STRINGS ${TEST_PROGRAM} seam REGEX "ZAV_TEST_QUIT_PAUSE")
if(NOT seam)
  message(FATAL_ERROR "${TEST_PROGRAM} was built with the tests, yet no ZAV_TEST_QUIT_PAUSE is found in it")
endif()
if(NOT failed)
  message(STATUS "the players' build defines no test name, and ${count} of its objects name no test variable")
endif()
