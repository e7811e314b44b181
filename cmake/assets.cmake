# Build-time generators of the application context: the configuration under config/ and the
# built page under web/dist become compiled-in C++ (nothing of either is read at run time).
set(OZT_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${OZT_GENERATED_DIR})

add_executable(ozt_gen_context tools/gen_context.cpp)
target_link_libraries(ozt_gen_context PRIVATE nlohmann_json::nlohmann_json OpenSSL::Crypto)
add_executable(ozt_embed_assets tools/embed_assets.cpp)
target_link_libraries(ozt_embed_assets PRIVATE PkgConfig::BROTLI)

add_custom_command(
  OUTPUT ${OZT_GENERATED_DIR}/app_context.cpp ${OZT_GENERATED_DIR}/bridge_script.inc
  COMMAND ozt_gen_context ${CMAKE_SOURCE_DIR}/config/app.json
    ${CMAKE_SOURCE_DIR}/config/capabilities/default.json
    ${CMAKE_SOURCE_DIR}/src/desktop/bridge.js
    ${OZT_GENERATED_DIR}/app_context.cpp ${OZT_GENERATED_DIR}/bridge_script.inc
  DEPENDS ozt_gen_context config/app.json config/capabilities/default.json
    src/desktop/bridge.js
  COMMENT "Generating the application context"
  VERBATIM)

# A new web build renames its hashed files; the globs notice and the table is made again.
file(GLOB_RECURSE OZT_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/dist/*)
file(GLOB_RECURSE OZT_PLACEHOLDER_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/placeholder/*)
# The list itself is a dependency, so that removing a file (or the whole page) rebuilds too.
string(JOIN "\n" OZT_PAGE_LIST ${OZT_PAGE_FILES})
file(CONFIGURE OUTPUT ${OZT_GENERATED_DIR}/page_files.txt CONTENT "${OZT_PAGE_LIST}\n")
add_custom_command(
  OUTPUT ${OZT_GENERATED_DIR}/asset_table.cpp
  COMMAND ozt_embed_assets ${CMAKE_SOURCE_DIR}/web/dist ${CMAKE_SOURCE_DIR}/tools/placeholder
    ${OZT_GENERATED_DIR}/asset_table.cpp
  DEPENDS ozt_embed_assets ${OZT_PAGE_FILES} ${OZT_PLACEHOLDER_FILES}
    ${OZT_GENERATED_DIR}/page_files.txt
  COMMENT "Compressing the page into the asset table"
  VERBATIM)

target_sources(ozt_base PRIVATE ${OZT_GENERATED_DIR}/app_context.cpp
  ${OZT_GENERATED_DIR}/asset_table.cpp)
target_sources(ozt_desktop PRIVATE ${OZT_GENERATED_DIR}/bridge_script.inc)
