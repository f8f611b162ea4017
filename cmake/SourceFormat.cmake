# The "SourceFormat" test: every hand-written source follows .clang-format (scripts/format
# --check). Only the clang-format that scripts/setup installs gives the same answer everywhere,
# so the test needs that exact program.
find_program(ZAV_CLANG_FORMAT clang-format-16)
if(ZAV_CLANG_FORMAT)
  add_test(NAME SourceFormat COMMAND ${PROJECT_SOURCE_DIR}/scripts/format --check
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(SourceFormat PROPERTIES ENVIRONMENT "CLANG_FORMAT=${ZAV_CLANG_FORMAT}")
else()
  message(STATUS "clang-format-16 not found: the SourceFormat test is not registered (scripts/setup installs it)")
endif()
