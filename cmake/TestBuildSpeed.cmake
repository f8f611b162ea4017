# Build settings that keep the test programs quick to compile: they are most of the build's
# compile time, and CI builds them from nothing on two cores.

# A test program's sources, and the support library's, are compiled a few at a time as one unit: each test source parses the
# same large headers (Google Test, the standard library, Boost's file system) for a body that
# costs less to compile than they do to parse. Precompiled headers were measured too and do not
# pay with GCC: loading one costs about as much as parsing what a unit needs.
option(ZAV_TEST_UNITY_BUILD "Compile a test program's sources a few at a time as one unit" ON)

function(zav_test_unity_build target)
  if(ZAV_TEST_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 10)
  endif()
endfunction()

# Sources whose file-local names (constants, helpers, script text read as declarations) repeat
# those of another source of the same program, or that include X11's headers (whose global names
# clash with the engine's), are compiled on their own: a unit would see both. A new source that
# clashes fails to compile with "redefinition of" or "ambiguous": add it here or give its names a
# home of their own.
set(ZAV_TEST_OWN_UNITS
  support/PixelTextureNRE.cpp
  support/QuadRecordingNRE.cpp
  support/ShaderRecordingNRE.cpp
  support/TextureFileNRE.cpp
  support/WindowHarness.cpp
  Demo/DemoCreditsTest.cpp
  Demo/DemoMediaTest.cpp
  Demo/DemoSceneTest.cpp
  EndToEnd/DisplayLossTest.cpp
  EndToEnd/GameProcess.cpp
  EndToEnd/ProgramTest.cpp
  Engine/AE/AECompositionMovieGLTest.cpp
  Engine/Cursor/CursorRenderGLTest.cpp
  Engine/EngineStartupTest.cpp
  Engine/Object/ParticleSystemObjectTest.cpp
  Engine/Screens/ScriptedScreenRig.cpp
  Engine/Widgets/ButtonRenderGLTest.cpp
  Engine/Widgets/ListboxRenderGLTest.cpp
  Engine/Widgets/ProgressBarRenderGLTest.cpp
  Engine/Widgets/SliderRenderGLTest.cpp
  Engine/Widgets/SliderTest.cpp
  Graphic/SpriteOverlapTest.cpp
  Helpers/JsonTextTest.cpp
  Management/ResourceManagement/TextureLoadingTest.cpp
  Scripting/Binding/ClassTest.cpp
  Scripting/Binding/StateTest.cpp
  Strings/StringUtilsTest.cpp
  src/FileSystemTest.cpp
  src/core/Linux/NRE_ImplXInputTest.cpp
  src/core/Linux/nreXConnectionTest.cpp
  src/core/Linux/Shader/nreHlslCompilerTest.cpp
  src/helpers/nreBMFontTextTest.cpp
  src/helpers/nreByteFontTest.cpp
  src/helpers/nreParticleSystemTest.cpp
  src/helpers/nreSpriteTest.cpp
)
list(TRANSFORM ZAV_TEST_OWN_UNITS PREPEND ${PROJECT_SOURCE_DIR}/tests/)
set_source_files_properties(${ZAV_TEST_OWN_UNITS} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# About forty test programs each link the whole engine with the sanitizers' runtime; the default
# linker takes over twice as long as LLVM's and a third longer than gold. The first one present
# is used; the programs are the same whichever links them.
include(CheckLinkerFlag)
foreach(linker IN ITEMS lld gold)
  check_linker_flag(CXX -fuse-ld=${linker} ZAV_TEST_LINKER_${linker})
  if(ZAV_TEST_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()
