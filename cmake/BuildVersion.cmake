# The program's version and build date, fixed when the build is configured and compiled into one
# source (Engine/BuildVersion.cpp), so that a new commit rebuilds one file after reconfiguring.
# The version is the project's, with "git describe" of the sources when they are a git checkout.
# The date is that of SOURCE_DATE_EPOCH when set, else of the sources' last commit, else the day
# of configuring: the same sources build the same program.
set(ZAV_BUILD_VERSION ${PROJECT_VERSION})
set(ZAV_BUILD_DATE "")
find_package(Git QUIET)
if(GIT_FOUND AND NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE described RESULT_VARIABLE describeFailed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT describeFailed AND described)
    string(APPEND ZAV_BUILD_VERSION " (${described})")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%cs
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE ZAV_BUILD_DATE RESULT_VARIABLE dateFailed
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(dateFailed)
    set(ZAV_BUILD_DATE "")
  endif()
endif()
if(NOT ZAV_BUILD_DATE)
  # string(TIMESTAMP) itself honours SOURCE_DATE_EPOCH.
  string(TIMESTAMP ZAV_BUILD_DATE "%Y-%m-%d" UTC)
endif()
set_property(SOURCE ${PROJECT_SOURCE_DIR}/Engine/BuildVersion.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "ZAV_BUILD_VERSION=\"${ZAV_BUILD_VERSION}\"" "ZAV_BUILD_DATE=\"${ZAV_BUILD_DATE}\"")
