// The case-folder work the drive benchmarks time, without the bridge around it:
//   fingerprint <file>        the fingerprint as drive_fingerprint answers it
//   status <folder>           the walk of drive_status
//   text <file>               the extraction of drive_text (PDF through the child program)
//   make-tree <folder> <n>    n small files in nested folders, for the status benchmark
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "drive/file_commands.hpp"
#include "drive/status.hpp"
#include "drive/text.hpp"

namespace fs = std::filesystem;

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: ozt-drive-bench fingerprint|status|text|make-tree <path> [n]\n";
    return 2;
  }
  const std::string what = argv[1];
  const fs::path path = argv[2];
  if (what == "fingerprint") {
    const auto hex = ozt::drive::fingerprint_answer(path);
    if (!hex) {
      std::cerr << hex.error().message << "\n";
      return 1;
    }
    std::cout << hex->get<std::string>() << "\n";
  } else if (what == "status") {
    std::cout << ozt::drive::measure_case_folder(path).to_json().dump() << "\n";
  } else if (what == "text") {
    const auto text = ozt::drive::extract_document_text(path);
    if (!text) {
      std::cerr << text.error().message << "\n";
      return 1;
    }
    std::cout << text->size() << " bytes\n";
  } else if (what == "make-tree" && argc == 4) {
    const long count = std::strtol(argv[3], nullptr, 10);
    for (long i = 0; i < count; ++i) {
      // 100 files a folder, 100 folders a level: a shape like a real case folder's.
      const fs::path dir =
          path / ("d" + std::to_string(i / 10000)) / ("e" + std::to_string(i / 100));
      if (i % 100 == 0)
        fs::create_directories(dir);
      std::ofstream(dir / ("f" + std::to_string(i) + ".txt")) << std::string(i % 997, 'x');
    }
  } else {
    std::cerr << "unknown benchmark " << what << "\n";
    return 2;
  }
  return 0;
}
