# Every library the engine links, gathered into two interface targets:
# zav::lua for the script language alone, zav::deps for the rest.
find_package(PkgConfig REQUIRED)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)          # before glslang, whose config needs it
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(glslang REQUIRED)

pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisfile)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# The X display directly: the platform layer takes Xlib's error handlers over (a lost window or
# display must not end the game unsaved); the end-to-end tests and benchmarks find and read game
# windows.
find_package(X11 REQUIRED)
pkg_check_modules(SFML_AUDIO REQUIRED IMPORTED_TARGET sfml-audio>=2.5)

# SPIRV-Cross's C++ interface (its C wrapper cannot mark a stage variable as declared elsewhere);
# Debian ships it as static libraries without a pkg-config file.
find_path(SPIRV_CROSS_INCLUDE_DIR spirv_cross/spirv_glsl.hpp REQUIRED)
find_library(SPIRV_CROSS_GLSL_LIBRARY NAMES spirv-cross-glsl REQUIRED)
find_library(SPIRV_CROSS_CORE_LIBRARY NAMES spirv-cross-core REQUIRED)

# libyuv ships no pkg-config file.
find_library(YUV_LIBRARY NAMES yuv REQUIRED)
find_path(YUV_INCLUDE_DIR libyuv.h REQUIRED)

# Debian's C++ build of Lua 5.1: a script error unwinds C++ frames with their destructors.
find_path(LUA51_INCLUDE_DIR lua.hpp PATHS /usr/include/lua5.1 NO_DEFAULT_PATH)
find_library(LUA51_CXX_LIBRARY NAMES lua5.1-c++ REQUIRED)
if(NOT LUA51_INCLUDE_DIR)
  message(FATAL_ERROR "Lua 5.1 headers not found (liblua5.1-0-dev)")
endif()
add_library(zav_lua INTERFACE)
target_include_directories(zav_lua INTERFACE ${LUA51_INCLUDE_DIR})
target_link_libraries(zav_lua INTERFACE ${LUA51_CXX_LIBRARY})
add_library(zav::lua ALIAS zav_lua)

add_library(zav_deps INTERFACE)
target_link_libraries(zav_deps INTERFACE
  Boost::boost Boost::filesystem ZLIB::ZLIB PNG::PNG JPEG::JPEG
  PkgConfig::MINIZIP PkgConfig::WEBP ${YUV_LIBRARY}
  PkgConfig::THEORA PkgConfig::VORBIS PkgConfig::OGG
  PkgConfig::SFML_AUDIO PkgConfig::OPENAL
  PkgConfig::SDL2 PkgConfig::EPOXY X11::X11
  glslang::glslang glslang::SPIRV glslang::glslang-default-resource-limits
  ${SPIRV_CROSS_GLSL_LIBRARY} ${SPIRV_CROSS_CORE_LIBRARY}
  Threads::Threads ${CMAKE_DL_LIBS})
# Boost's property tree pulls in bind.hpp, which otherwise prints a deprecation note per file.
target_compile_definitions(zav_deps INTERFACE BOOST_BIND_GLOBAL_PLACEHOLDERS)
add_library(zav::deps ALIAS zav_deps)

# Info-ZIP's zip: the tests make archives of another ZIP tool with it (skipped where it is missing).
find_program(ZAV_ZIP_PROGRAM zip)
# 7-Zip and Python's zipfile, for the same: archives of the methods and records other tools write.
find_program(ZAV_7Z_PROGRAM 7z)
# Debian's python3, whose zipfile writes bzip2 and LZMA entries, not another one earlier in PATH.
find_program(ZAV_PYTHON_PROGRAM python3 PATHS /usr/bin NO_DEFAULT_PATH)
