# A game built for players (-DZAV_BUILD_TESTS=OFF) reads no ZAV_TEST_ variable. The test makes sure
# of it twice:
# - a players' build is configured (as the README builds one) and none of its compile commands may
#   define a ZAV_TEST_ name, ZAV_TEST_SEAMS above all, whatever layer, target or source gives it;
# - the program's sources that name such a variable, themselves or through a header they include,
#   are compiled once more here as that build compiles them, without ZAV_TEST_SEAMS, and none of
#   their objects may still hold the name.
# The same test finds the seams' definition in this build's own compile commands and the pause's
# variable in this build's own program, which has the tests' seams: each search does see a name
# that is there.
set(ZAV_PLAYER_BUILD_FOLDERS Audio ClipPlayer Engine Graphic Helpers Management Scripting Strings System src)
set(ZAV_PLAYER_BUILD_SOURCE_PATTERNS)
set(ZAV_PLAYER_BUILD_HEADER_PATTERNS)
foreach(folder IN LISTS ZAV_PLAYER_BUILD_FOLDERS)
  list(APPEND ZAV_PLAYER_BUILD_SOURCE_PATTERNS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  list(APPEND ZAV_PLAYER_BUILD_HEADER_PATTERNS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
endforeach()
file(GLOB_RECURSE ZAV_PLAYER_BUILD_SOURCES CONFIGURE_DEPENDS ${ZAV_PLAYER_BUILD_SOURCE_PATTERNS})
file(GLOB_RECURSE ZAV_PLAYER_BUILD_HEADERS CONFIGURE_DEPENDS ${ZAV_PLAYER_BUILD_HEADER_PATTERNS})

# Whether the file spells a ZAV_TEST_ name outside a line that is all comment (a comment reaches no
# object).
function(zav_names_test_variable file result)
  file(STRINGS ${file} named REGEX "ZAV_TEST_")
  list(FILTER named EXCLUDE REGEX "^[ \t]*//")
  if(named)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The headers among `candidates` that the file's quoted includes may name: from the source root,
# from src/ (the two roots includes are written from) or beside the file.
function(zav_included_among file candidates result)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(beside ${file} DIRECTORY)
  set(found)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
    foreach(root IN ITEMS ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src ${beside})
      cmake_path(SET candidate NORMALIZE "${root}/${included}")
      if(candidate IN_LIST candidates)
        list(APPEND found ${candidate})
      endif()
    endforeach()
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# The headers that name such a variable, and every header that includes one of them, to the last.
set(ZAV_SEAM_HEADERS)
foreach(header IN LISTS ZAV_PLAYER_BUILD_HEADERS)
  zav_names_test_variable(${header} named)
  if(named)
    list(APPEND ZAV_SEAM_HEADERS ${header})
  endif()
endforeach()
set(grown TRUE)
while(grown AND ZAV_SEAM_HEADERS)
  set(grown FALSE)
  foreach(header IN LISTS ZAV_PLAYER_BUILD_HEADERS)
    if(NOT header IN_LIST ZAV_SEAM_HEADERS)
      zav_included_among(${header} "${ZAV_SEAM_HEADERS}" included)
      if(included)
        list(APPEND ZAV_SEAM_HEADERS ${header})
        set(grown TRUE)
      endif()
    endif()
  endforeach()
endwhile()

set(ZAV_SEAM_SOURCES)
foreach(source IN LISTS ZAV_PLAYER_BUILD_SOURCES)
  zav_names_test_variable(${source} named)
  if(NOT named AND ZAV_SEAM_HEADERS)
    zav_included_among(${source} "${ZAV_SEAM_HEADERS}" named)
  endif()
  if(named)
    list(APPEND ZAV_SEAM_SOURCES ${source})
  endif()
endforeach()

add_library(zav_player_build_seams OBJECT ${ZAV_SEAM_SOURCES})
target_include_directories(zav_player_build_seams PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(zav_player_build_seams PRIVATE zav_engine)
set_target_properties(zav_player_build_seams PROPERTIES UNITY_BUILD OFF)

add_test(NAME PlayerBuild.ReadsNoTestVariable
  COMMAND ${CMAKE_COMMAND}
    "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:zav_player_build_seams>,|>"
    "-DTEST_PROGRAM=$<TARGET_FILE:zavgame>"
    "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "-DPLAYER_BUILD=${CMAKE_CURRENT_BINARY_DIR}/player-build"
    "-DGENERATOR=${CMAKE_GENERATOR}"
    "-DC_COMPILER=${CMAKE_C_COMPILER}"
    "-DCXX_COMPILER=${CMAKE_CXX_COMPILER}"
    "-DOWN_COMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/PlayerBuildCheck.cmake)
