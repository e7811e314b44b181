# The transfer benchmark program (bench/transfer-upload builds and runs it); not part of `all`.
if(OZT_TESTS)
  add_executable(ozt_bench_transfer_upload EXCLUDE_FROM_ALL bench/transfer_upload.cpp
    tests/support/fake_shell.cpp)
  target_include_directories(ozt_bench_transfer_upload PRIVATE tests)
  target_link_libraries(ozt_bench_transfer_upload PRIVATE ozt_core PkgConfig::HTTPLIB)
endif()
