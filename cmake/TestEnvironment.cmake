# The environment of every registered test, whoever starts ctest and from whatever shell: the
# silent outputs of OpenAL Soft and SDL (so the sound tests play through the engine's audio path
# on a machine without a sound card instead of skipping), SDL's X11 video over Mesa's software
# OpenGL (the same pixels on every machine), and message boxes written to standard error instead
# of waiting for a click. A test that needs another value sets it itself, in its own process.
set(ZAV_TEST_ENVIRONMENT
  ALSOFT_DRIVERS=null
  SDL_AUDIODRIVER=dummy
  SDL_VIDEODRIVER=x11
  LIBGL_ALWAYS_SOFTWARE=1
  ZAV_NONINTERACTIVE=1)

# For add_test registrations.
function(zav_set_test_environment)
  set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT "${ZAV_TEST_ENVIRONMENT}")
endfunction()

# For gtest_discover_tests, whose PROPERTIES is a flat list: the entries' separators are escaped
# so that the variables stay one property value.
function(zav_discovered_test_properties out)
  string(REPLACE ";" "\\;" environment "${ZAV_TEST_ENVIRONMENT}")
  set(${out} ENVIRONMENT "${environment}" PARENT_SCOPE)
endfunction()
