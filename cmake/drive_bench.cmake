# The drive benchmarks' driver (bench/drive-bench.sh runs it); not part of the program.
add_executable(ozt-drive-bench EXCLUDE_FROM_ALL bench/drive_bench.cpp)
target_link_libraries(ozt-drive-bench PRIVATE ozt_core)
