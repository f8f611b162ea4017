# The pack password is a build setting: a cache value compiled into one object of its own. It is
# never configured into a generated file, never printed, and that object is kept out of the
# compile database, so the value stays in the cache and the compiled program only.
set(ZAV_PACK_PASSWORD "" CACHE STRING "The password of the game's packs (compiled in, never written out)")
mark_as_advanced(ZAV_PACK_PASSWORD)
string(HEX "${ZAV_PACK_PASSWORD}" ZAV_PACK_PASSWORD_HEX)

set(ZAV_PACK_PASSWORD_SOURCE ${PROJECT_SOURCE_DIR}/src/core/nrePackPassword.cpp)
add_library(zav_pack_password OBJECT ${ZAV_PACK_PASSWORD_SOURCE})
set_target_properties(zav_pack_password PROPERTIES EXPORT_COMPILE_COMMANDS OFF)
target_include_directories(zav_pack_password PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(zav_pack_password PRIVATE ZAV_PACK_PASSWORD_HEX="${ZAV_PACK_PASSWORD_HEX}")
