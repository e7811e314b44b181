# The update outcome line escapes by Unicode category; ICU answers those questions.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
target_link_libraries(ozt_core PUBLIC PkgConfig::ICU)
