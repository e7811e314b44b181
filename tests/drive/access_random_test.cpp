// Seeded random trees and paths against the two confinement rules. Each
// admitted path is put to the strongest use a command makes of it (folders
// created, a file created) and the kernel's own view of where that landed is
// compared with what the user chose.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <set>
#include <unistd.h>

#include "drive/access.hpp"
#include "drive/path_text.hpp"
#include "drive/scope.hpp"
#include "drive/temp_tree.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using testing::TempTree;

// Every entry below `dir`, links not followed.
std::set<std::string> listing(const fs::path &dir) {
  std::set<std::string> out;
  // An error turns the iterator into the end iterator, so an unreadable folder ends the walk
  // quietly instead of throwing.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec))
    out.insert(it->path().native());
  return out;
}

// Resolves links, "." and ".." as the kernel does; nullopt when the path leads to nothing, as with
// a dangling link.
std::optional<std::string> kernel_real(const std::string &p) {
  char buf[PATH_MAX];
  if (::realpath(p.c_str(), buf) == nullptr)
    return std::nullopt;
  return std::string(buf);
}

// The added slash keeps a sibling such as "/t/inside2" from counting as below "/t/inside".
bool under(const std::string &path, const std::string &dir) {
  return path == dir || path.starts_with(dir + "/");
}

// Fills a tree with folders, files and links, then makes up path texts from their names. It
// borrows the generator and the tree, so both must outlive it. Every choice is drawn from the one
// generator, so adding or reordering a draw changes all that follows for a seed.
class RandomTree {
public:
  RandomTree(std::mt19937 &rng, const TempTree &tree) : rng_(rng), tree_(tree) {
    for (const char *side : {"inside", "outside"}) {
      tree_.mkdir(side);
      dirs_.push_back(side);
    }
    // Each parent is drawn from the folders made so far, which lets the tree grow deep. The
    // running number keeps names from colliding.
    for (int i = 0; i < 14; ++i)
      dirs_.push_back(
          tree_.mkdir(pick(dirs_) + "/d" + std::to_string(i)).lexically_relative(tree_.path()));
    for (int i = 0; i < 14; ++i)
      files_.push_back(tree_.write(pick(dirs_) + "/f" + std::to_string(i) + ".txt", "x")
                           .lexically_relative(tree_.path()));
    for (int i = 0; i < 16; ++i) {
      const std::string at = pick(dirs_) + "/l" + std::to_string(i);
      // Half of the links lead to a folder, a quarter to a file and a quarter to a name that does
      // not exist.
      const std::string to = coin()   ? pick(dirs_)
                             : coin() ? pick(files_)
                                      : pick(dirs_) + "/nowhere";
      // A relative target must be counted from the link's own folder: from "inside/l3" to
      // "outside/f1.txt" it is "../outside/f1.txt".
      const std::string target =
          coin() ? (tree_ / to).native()
                 : fs::path(to).lexically_relative(fs::path(at).parent_path()).native();
      tree_.link(at, target);
      links_.push_back(at);
    }
  }

  std::string pick(const std::vector<std::string> &from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng_)];
  }
  std::string pick(const std::vector<fs::path> &from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng_)].native();
  }
  bool coin() { return rng_() % 2 == 0; }

  // A relative text of random pieces: names that exist, links, "..", ".", empty
  // pieces, new names.
  std::string relative_text() {
    // Pieces are bare last names, so one may or may not exist below the piece before it. An empty
    // first piece followed by another gives a leading slash, so the text can come out absolute.
    std::string out;
    const int n = 1 + static_cast<int>(rng_() % 5);
    for (int i = 0; i < n; ++i) {
      switch (rng_() % 9) {
      case 0:
        out += "..";
        break;
      case 1:
        out += ".";
        break;
      case 2:
        out += "";
        break; // gives "//"
      case 3:
        out += "new" + std::to_string(rng_() % 3);
        break;
      case 4:
        out += "...";
        break;
      case 5:
        out += fs::path(pick(links_)).filename().native();
        break;
      case 6:
        out += fs::path(pick(files_)).filename().native();
        break;
      default:
        out += fs::path(pick(dirs_)).filename().native();
        break;
      }
      if (i + 1 < n || rng_() % 4 == 0)
        out += "/";
    }
    return out;
  }

  // An absolute text: under a random folder or link of the tree, or a stray
  // absolute path.
  std::string absolute_text() {
    switch (rng_() % 6) {
    case 0:
      return "/etc/" + relative_text();
    case 1:
      return (tree_ / pick(links_)).native() + "/" + relative_text();
    default:
      return (tree_ / pick(dirs_)).native() + (coin() ? "/" : "//") + relative_text();
    }
  }

private:
  std::mt19937 &rng_;
  const TempTree &tree_;
  // All three lists hold paths relative to the tree's root.
  std::vector<fs::path> dirs_, files_, links_;
};

// For each seed, one folder and one file are chosen, then 300 texts are tried. Refused texts are
// passed over, because this test is about what the admitted ones can reach.
TEST(AccessRulesRandomized, AdmittedPathsOnlyEverReachWhatWasChosen) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    TempTree tree;
    RandomTree random(rng, tree);
    Scope scope;
    const std::string inside = (tree / "inside").native();
    const std::string picked = (tree / "outside/f-picked.txt").native();
    tree.write("outside/f-picked.txt", "p");
    scope.allow_directory(inside, true);
    scope.allow_file(picked);

    int admitted = 0;
    for (int i = 0; i < 300; ++i) {
      const std::string text = random.absolute_text();
      SCOPED_TRACE(text);
      if (!ensure_allowed(scope, text))
        continue;
      ++admitted;
      const auto before = listing(tree.path());
      // What drive_write and the save commands do at most: make the folders,
      // create the file.
      std::error_code ec;
      // Errors are ignored here and at the open: a path that cannot be made has reached nothing,
      // and the checks below look at what did appear.
      fs::create_directories(fs::path(text).parent_path(), ec);
      // Without O_EXCL or O_NOFOLLOW the open goes through links, and through a dangling one it
      // creates the target, which is the case to catch.
      const int fd = ::open(text.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0)
        ::close(fd);
      const auto real = kernel_real(text);
      if (real) {
        EXPECT_TRUE(under(*real, inside) || *real == picked) << "reached " << *real;
      }
      // The whole tree is compared, not just the path's own end, so a folder made on the way
      // outside is caught too.
      for (const auto &entry : listing(tree.path())) {
        if (before.contains(entry))
          continue;
        const auto made = kernel_real(entry);
        EXPECT_TRUE(made && under(*made, inside)) << "created " << entry;
      }
      // Leave the tree as it was for the next path.
      const auto after = listing(tree.path());
      // A folder's path is a prefix of its entries' paths and sorts before them. Going backwards
      // removes the entries first, as fs::remove takes only empty folders.
      for (auto it = after.rbegin(); it != after.rend(); ++it)
        if (!before.contains(*it))
          fs::remove(*it, ec);
    }
    EXPECT_GT(admitted, 20) << "the generator should reach the admitted side too";
  }
}

// Works on text alone, so the root need not exist. With and without a trailing slash, the root
// must give the same single-slash prefix.
TEST(AccessRulesRandomized, JoinedPathsNeverClimbOutOfTheirRootByText) {
  std::mt19937 rng(7);
  TempTree tree;
  RandomTree random(rng, tree);
  for (const std::string root : {"/Cases/Smith", "/Cases/Smith/"}) {
    int accepted = 0;
    for (int i = 0; i < 2000; ++i) {
      // One text in ten gets a leading slash. Joined as a filesystem path it would replace the
      // root, and the prefix check would show it.
      const std::string rel =
          rng() % 10 == 0 ? "/" + random.relative_text() : random.relative_text();
      SCOPED_TRACE(rel);
      const auto joined = resolve_in_case_folder(root, rel);
      if (!joined) {
        EXPECT_EQ(joined.error().code, "bad_path");
        continue;
      }
      ++accepted;
      const std::string text = joined->native();
      EXPECT_TRUE(text.starts_with("/Cases/Smith/"));
      // Read by the kernel's rules ("." stays, ".." climbs), the text never
      // leaves the root.
      int depth = 0;
      Components parts(std::string_view(text).substr(std::string("/Cases/Smith/").size()));
      while (const auto c = parts.next()) {
        // Depth is checked after every component, since "../a" ends at 0 but passes through -1 on
        // the way.
        depth += c->kind == Component::Kind::Parent   ? -1
                 : c->kind == Component::Kind::Normal ? 1
                                                      : 0;
        EXPECT_GE(depth, 0);
      }
    }
    EXPECT_GT(accepted, 200);
  }
}

} // namespace
} // namespace ozt::drive
