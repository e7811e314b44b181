# The JSON reader's benchmark (bench/json-read builds and runs it); not part of the program.
add_executable(ozt-json-bench EXCLUDE_FROM_ALL bench/json_bench.cpp)
target_link_libraries(ozt-json-bench PRIVATE ozt_core)
