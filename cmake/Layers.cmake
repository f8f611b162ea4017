# The engine's layers as build facts: each layer is a static library whose sources see only
# its own headers and those of the layers below it, so an include the wrong way fails to compile.
#
# A layer's include view is a folder of the build tree that mirrors the source tree with links
# to exactly those headers and to the layer's own sources; it is the layer's only include
# folder, both as the source root ("Engine/...") and as src/ ("core/..."), the two roots
# includes are written from. The sources are compiled through their links: the compiler looks
# for a quoted include beside the includer as the includer was reached, inside the view, so
# neither a source (src/FileSystem.cpp writing "core/NRE.h") nor a header of a lower layer can
# reach up beside itself.

# zav_add_layer(<target> [FOLDERS <folder>...] [FILES <glob>...] [EXCLUDE <regex>...]
#               [BELOW <layer>...])
# FOLDERS take everything below them, FILES the files a glob names (paths from the source root);
# EXCLUDE drops the files whose path matches. BELOW names the layers this one builds on.
# A layer's sources are compiled a few at a time as one unit: most of a source's compile time
# is parsing the same large headers (the standard library, Boost, the binding's templates), so
# eight sources in one unit cost little more than one. A file-local name is therefore best named
# after its file (kEditTextObjectModule, not kModule); the sources below keep names that another
# source of their layer repeats, or include X11's headers (whose macros clash with the engine's
# names), and are compiled on their own. A repeated constant fails to
# compile ("redefinition of"), but a file-local function of a repeated name and other parameters
# would quietly become an overload of its neighbour's: a new source that repeats a local
# function's name goes here too, or gives its function a name of its own. -DZAV_UNITY_BUILD=OFF compiles every source alone, which also shows an include a source
# forgot and a unit's neighbour happened to bring.
option(ZAV_UNITY_BUILD "Compile a layer's sources a few at a time as one unit" ON)
# The console switch's source stays alone as well: a program may link its own in its place (the
# end-to-end tests' program with the console allowed), which a unit would make a duplicate.
set(ZAV_ENGINE_OWN_UNITS
  Engine/AE/AELayer.cpp
  Engine/Console/ConsoleBuild.cpp
  Engine/Credits/CreditsServices.cpp
  Engine/Screens/HoTask.cpp
  Engine/Screens/SceneScreen.cpp
  Engine/Screens/SceneScreenHoTasks.cpp
  Engine/Wallpaper/WallpaperServices.cpp
  Engine/Widgets/TextObjectScript.cpp
  Engine/Widgets/TextWrapping.cpp
  src/core/Linux/LoadImage/LoadJPEGImage.cpp
  src/core/Linux/LoadImage/LoadPNGImage.cpp
  src/core/Linux/LoadImage/LoadWebPImage.cpp
  src/core/Linux/Shader/nreGLUniformWriter.cpp
  src/core/Linux/Shader/nreShaderCache.cpp
  src/core/Linux/nreWindowFill.cpp
  src/core/Linux/nreX11Window.cpp
  src/core/nrePackWriter.cpp
  src/helpers/nreBMFontDescriptor.cpp
  src/helpers/nreBMFontText.cpp
  src/helpers/nreByteFont.cpp
  src/helpers/nreByteFontDescriptor.cpp
  src/helpers/nreByteFontText.cpp
  src/helpers/nreFont.cpp
  src/PathResolver.cpp
  System/Linux/CrashSignalHandler.cpp
  System/Linux/SystemTraits.cpp
  System/Linux/SystemTraitsDisplay.cpp
)
list(TRANSFORM ZAV_ENGINE_OWN_UNITS PREPEND ${PROJECT_SOURCE_DIR}/)

function(zav_add_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;FILES;EXCLUDE;BELOW")
  set(patterns)
  foreach(folder IN LISTS arg_FOLDERS)
    foreach(extension IN ITEMS h cpp c)
      list(APPEND patterns ${PROJECT_SOURCE_DIR}/${folder}/*.${extension})
    endforeach()
  endforeach()
  set(files)
  if(patterns)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
  endif()
  foreach(glob IN LISTS arg_FILES)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${glob})
    list(APPEND files ${found})
  endforeach()
  foreach(regex IN LISTS arg_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${regex}")
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)

  set(sources ${files})
  list(FILTER sources INCLUDE REGEX "\\.(cpp|c)$")
  set(headers ${files})
  list(FILTER headers INCLUDE REGEX "\\.h$")

  # The view: this layer's headers and every header the layers below see.
  set(view ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${view})
  set(seen ${headers})
  foreach(below IN LISTS arg_BELOW)
    get_property(belowHeaders GLOBAL PROPERTY ZAV_LAYER_VIEW_${below})
    list(APPEND seen ${belowHeaders})
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set_property(GLOBAL PROPERTY ZAV_LAYER_VIEW_${target} ${seen})
  set(viewSources)
  foreach(file IN LISTS seen sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${file})
    get_filename_component(folder ${view}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${file} ${view}/${relative} SYMBOLIC)
    if(file MATCHES "\\.(cpp|c)$")
      list(APPEND viewSources ${view}/${relative})
      # Settings given to the source itself (the build version, the console switch) follow it.
      foreach(property IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS)
        get_source_file_property(value ${file} ${property})
        if(value)
          set_property(SOURCE ${view}/${relative} PROPERTY ${property} ${value})
        endif()
      endforeach()
    endif()
  endforeach()

  if(sources)
    add_library(${target} STATIC ${viewSources})
    target_include_directories(${target} PRIVATE ${view} ${view}/src)
    # What only the tests use (the start's and the quit's pauses, a shortened patience for a stuck
    # game's thread) is compiled only in builds with the tests: a program built without them, a
    # game for players, reads no ZAV_TEST_ variable (tests/PlayerBuild.cmake checks it).
    if(ZAV_BUILD_TESTS)
      target_compile_definitions(${target} PRIVATE ZAV_TEST_SEAMS=1)
    endif()
    target_link_libraries(${target} PUBLIC ${arg_BELOW})
    if(ZAV_UNITY_BUILD)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      foreach(own IN LISTS ZAV_ENGINE_OWN_UNITS)
        if(own IN_LIST sources)
          file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${own})
          set_source_files_properties(${view}/${relative} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${arg_BELOW})
  endif()
  set_property(TARGET ${target} PROPERTY ZAV_LAYER_VIEW ${view})
endfunction()

