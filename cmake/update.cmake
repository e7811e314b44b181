# The update outcome line escapes by Unicode category; ICU answers those questions.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
target_link_libraries(ozt_update PUBLIC PkgConfig::ICU)

# The signature-check benchmark's driver (bench/update-verify.sh); built only when asked for.
add_executable(update_verify EXCLUDE_FROM_ALL bench/update_verify.cpp)
target_link_libraries(update_verify PRIVATE ozt_core)
