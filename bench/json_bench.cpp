// Reads service-like answers (arrays of small records) of 5 and 20 MB with the program's
// depth-bounded reader and with nlohmann's plain json::parse, in the same run. Prints the best of
// five times for each and two ratios: ours 20 MB / ours 5 MB (about 4 when reading is linear) and
// ours / plain at each size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "support/bounded_json.hpp"

namespace {

// Records of about 60 bytes each, like the rows of a list answer.
std::string records(std::size_t bytes) {
  std::string text = "[";
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    if (i > 0)
      text += ',';
    text += R"({"id":"r)" + std::to_string(i) + R"(","n":)" + std::to_string(i % 977) +
            R"(,"ok":true,"tag":"evidence"})";
  }
  text += ']';
  return text;
}

template <class F> double best_of_5(F read) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!read()) {
      std::fprintf(stderr, "a read failed\n");
      std::exit(1);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

} // namespace

int main() {
  double ours[2] = {}, plain[2] = {};
  const std::size_t sizes[2] = {5u << 20, 20u << 20};
  for (int s = 0; s < 2; ++s) {
    const auto text = records(sizes[s]);
    ours[s] = best_of_5([&] { return ozt::support::parse_bounded_json(text).has_value(); });
    plain[s] = best_of_5([&] { return !nlohmann::json::parse(text).is_null(); });
    std::printf("%2zu MB  ours %.3f s  plain json::parse %.3f s  ratio %.2f\n", sizes[s] >> 20,
                ours[s], plain[s], ours[s] / plain[s]);
  }
  std::printf("ours 20 MB / 5 MB: %.2f (plain: %.2f; 4 is linear)\n", ours[1] / ours[0],
              plain[1] / plain[0]);
}
