# A game built for players (-DZAV_BUILD_TESTS=OFF) reads no ZAV_TEST_ variable. The program's
# sources that name one are compiled once more here as that build compiles them, without
# ZAV_TEST_SEAMS, and the test fails when any of their objects still holds such a name. The same
# test finds the pause's variable in this build's own program, which has the tests' seams: the
# search does see a name that is there.
set(ZAV_PLAYER_BUILD_FOLDERS Audio ClipPlayer Engine Graphic Helpers Management Scripting Strings System src)
set(ZAV_PLAYER_BUILD_PATTERNS)
foreach(folder IN LISTS ZAV_PLAYER_BUILD_FOLDERS)
  list(APPEND ZAV_PLAYER_BUILD_PATTERNS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
endforeach()
file(GLOB_RECURSE ZAV_PLAYER_BUILD_SOURCES CONFIGURE_DEPENDS ${ZAV_PLAYER_BUILD_PATTERNS})
set(ZAV_SEAM_SOURCES)
foreach(source IN LISTS ZAV_PLAYER_BUILD_SOURCES)
  file(STRINGS ${source} named REGEX "ZAV_TEST_")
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
    -P ${CMAKE_CURRENT_SOURCE_DIR}/PlayerBuildCheck.cmake)
