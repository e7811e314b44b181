#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace ozt::testing {

// A fresh folder under the system's temporary directory, named after the process and the
// running test so that parallel test processes never share one. The caller removes it.
inline std::filesystem::path make_test_dir(const std::string &prefix) {
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  return dir;
}

// The whole file's bytes; empty when it cannot be read.
inline std::string read_all(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's version as the configuration gives it, which every other place must follow.
inline std::string configured_version() {
  const auto config = nlohmann::json::parse(
      read_all(std::string(OZT_SOURCE_DIR) + "/config/app.json"), nullptr, false);
  return config.is_object() && config.contains("version") && config["version"].is_string()
             ? config["version"].get<std::string>()
             : "<no version in config/app.json>";
}

} // namespace ozt::testing
