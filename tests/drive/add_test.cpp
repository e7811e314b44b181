/*
 * Exercises adding a file to a case folder, from the function that places it up to the command
 * that first checks the scope. A file from outside is copied under a name that is still free,
 * while one already below the root is reported where it lies. The fixture's tests call
 * place_file_in_folder directly, with no scope involved. The command's tests fill a scope step by
 * step and cover names that are not UTF-8, a file swapped during the add and a FIFO.
 */
#include "drive/add.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <set>
#include <sys/stat.h>
#include <thread>

#include "drive/access.hpp"
#include "drive/commands.hpp"
#include "drive/fingerprint.hpp"
#include "drive/scope.hpp"
#include "drive/temp_tree.hpp"
#include "support/time_limit.hpp"

namespace ozt::drive {
namespace {

namespace fs = std::filesystem;
using testing::read_all;

class PlaceFile : public ::testing::Test {
protected:
  // Expects success and returns the result. After a failure it hands back an empty AddedFile, so
  // the caller's own checks run on and fail too.
  AddedFile place(const fs::path &file, const std::string &subfolder = "Evidence") {
    auto added = place_file_in_folder(root, subfolder, file);
    EXPECT_TRUE(added) << (added ? "" : added.error().message);
    return added ? *added : AddedFile{};
  }
  // Must be declared before root, whose initializer makes a folder in it.
  testing::TempTree tree;
  fs::path root = tree.mkdir("Smith");
};

TEST_F(PlaceFile, CopiesUnderTheFirstFreeNameEachTime) {
  // Three files share one name, so the copies are numbered from 2 on: the first keeps the plain
  // name.
  const char *sources[] = {"desk/scan.pdf", "mail/scan.pdf", "usb/scan.pdf"};
  const char *wanted[] = {"Evidence/scan.pdf", "Evidence/scan (2).pdf", "Evidence/scan (3).pdf"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(sources[i]);
    const std::string bytes = "scan number " + std::to_string(i);
    const auto added = place(tree.write(sources[i], bytes));
    EXPECT_EQ(added.relative_path, wanted[i]);
    EXPECT_EQ(added.filename, fs::path(wanted[i]).filename().native());
    EXPECT_EQ(added.size, bytes.size());
    EXPECT_EQ(added.sha256, *file_fingerprint(tree / sources[i]));
    EXPECT_FALSE(added.in_place);
    EXPECT_EQ(read_all(root / wanted[i]), bytes);
  }
  EXPECT_EQ(read_all(root / "Evidence/scan.pdf"), "scan number 0") << "nothing is overwritten";
}

// The number goes before the last extension: "brief.final.pdf" gives "brief.final (2).pdf". The
// leading dot of ".env" starts no extension, and "notes." keeps its lone dot at the end. A
// dangling link holds its name as well, although a check that follows links would call that name
// free.
TEST_F(PlaceFile, NumbersNamesWithoutStemsOrExtensionsAndCountsAnyEntryAsTaken) {
  const struct {
    const char *name, *taken_by, *want;
  } cases[] = {
      {"README", "file", "README (2)"},
      {"brief.final.pdf", "folder", "brief.final (2).pdf"},
      {".env", "dangling link", ".env (2)"},
      {"notes.", "file", "notes (2)."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string taken = std::string("Evidence/") + c.name;
    if (std::string(c.taken_by) == "file")
      tree.write("Smith/" + taken, "old");
    else if (std::string(c.taken_by) == "folder")
      tree.mkdir("Smith/" + taken);
    else
      tree.link("Smith/" + taken, (tree / "nowhere").native());
    const auto added = place(tree.write(std::string("in/") + c.name, "new"));
    EXPECT_EQ(added.relative_path, std::string("Evidence/") + c.want);
    EXPECT_EQ(added.filename, c.want);
  }
  EXPECT_FALSE(fs::exists(tree / "nowhere")) << "a dangling link is never written through";
}

// With NAME_MAX at 255, " (2).pdf" takes 8 bytes and leaves 247 for the stem. The accented stem
// has 250 bytes in two-byte characters, and cutting at 247 would split the 124th, so 246 remain.
// Without an extension, " (2)" takes 4 and leaves 251.
TEST_F(PlaceFile, ANameAtTheLengthLimitIsShortenedToFindAFreeOne) {
  const std::string e_acute = "\xC3\xA9";
  std::string accents;
  for (int i = 0; i < 125; ++i)
    accents += e_acute;
  const struct {
    std::string name, want;
  } cases[] = {
      {std::string(251, 'n') + ".pdf", std::string(247, 'n') + " (2).pdf"},
      // 247 bytes would end inside a two-byte character: it goes whole.
      {accents + ".pdf", accents.substr(0, 246) + " (2).pdf"},
      {std::string(255, 'r'), std::string(251, 'r') + " (2)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.want);
    ASSERT_LE(c.name.size(), std::size_t{NAME_MAX});
    // Takes the full name, so that the second file has to be given a shortened one.
    place(tree.write("first/" + c.name, "one"));
    const auto added = place(tree.write("second/" + c.name, "two"));
    EXPECT_EQ(added.filename, c.want);
    EXPECT_EQ(read_all(root / "Evidence" / c.want), "two");
  }
}

TEST_F(PlaceFile, UsesAFileInsideTheRootWhereItIs) {
  const auto inside = tree.write("Smith/Correspondence/2024/letter.pdf", "dear");
  const auto added = place(inside);
  EXPECT_TRUE(added.in_place);
  EXPECT_EQ(added.relative_path, "Correspondence/2024/letter.pdf");
  EXPECT_EQ(added.filename, "letter.pdf");
  EXPECT_EQ(added.size, 4u);
  // Nothing was copied, so the subfolder must not have been created either.
  EXPECT_FALSE(fs::exists(root / "Evidence"));

  // The link lies outside but leads to a file below the root, so the result names the real file
  // and not the link.
  const auto via = tree.link("desk/shortcut.pdf", inside.native()); // reached from outside
  const auto linked = place(via);
  EXPECT_TRUE(linked.in_place);
  EXPECT_EQ(linked.relative_path, "Correspondence/2024/letter.pdf");

  // Comparing the dumped text fixes the order of the keys as well as their names and values.
  const auto added_json = added.to_json();
  EXPECT_EQ(added_json.dump(), "{\"relativePath\":\"Correspondence/2024/letter.pdf\","
                               "\"filename\":\"letter.pdf\",\"size\":4,\"sha256\":\"" +
                                   added.sha256 + "\",\"inPlace\":true}");
}

// A bare prefix comparison would take "Smith Jones" for something inside "Smith".
TEST_F(PlaceFile, ASiblingWhoseNameExtendsTheRootsIsOutside) {
  const auto added = place(tree.write("Smith Jones/a.pdf", "a"));
  EXPECT_FALSE(added.in_place);
  EXPECT_EQ(added.relative_path, "Evidence/a.pdf");
}

TEST_F(PlaceFile, TheSubfolderIsJoinedByTextAndReportedClean) {
  // An empty subfolder means the root itself. Extra slashes and "." are accepted but do not show
  // in the reported path. The accepted rows use different folders, so x.txt is free each time and
  // never gets a number.
  const struct {
    const char *subfolder;
    const char *want; // nullptr: refused with "bad_path"
  } cases[] = {
      {"Evidence//2024/./", "Evidence/2024/x.txt"},
      {"", "x.txt"},
      {"./In", "In/x.txt"},
      {"/etc", nullptr},
      {"a/../..", nullptr},
  };
  const auto file = tree.write("desk/x.txt", "x");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.subfolder);
    const auto added = place_file_in_folder(root, c.subfolder, file);
    if (c.want == nullptr) {
      ASSERT_FALSE(added);
      EXPECT_EQ(added.error().code, "bad_path");
    } else {
      ASSERT_TRUE(added);
      EXPECT_EQ(added->relative_path, c.want);
    }
  }
}

TEST_F(PlaceFile, WordsEachFailure) {
  const auto file = tree.write("desk/a.pdf", "a");
  // A missing root is told apart from a missing file: the first is "offline", the second "file"
  // with the system's wording. A folder is refused even though its name ends in .pdf.
  const struct {
    fs::path root, file;
    const char *code, *message; // message nullptr: the system's text
  } cases[] = {
      {tree / "unmounted", file, "offline", "The case folder isn't reachable."},
      {root, tree / "desk/gone.pdf", "file", "No such file or directory (os error 2)"},
      {root, tree.mkdir("desk/folder.pdf"), "file", "That isn't a file."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    const auto added = place_file_in_folder(c.root, "Evidence", c.file);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().status, 0);
    EXPECT_EQ(added.error().code, c.code);
    EXPECT_EQ(added.error().message, c.message);
  }
  // A regular file now holds the name Evidence, so the folder "Evidence/sub" cannot be made below
  // it. Only the code is checked here, not the message.
  tree.write("Smith/Evidence", "a file where the folder should be");
  const auto blocked = place_file_in_folder(root, "Evidence/sub", file);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().code, "drive");
}

TEST_F(PlaceFile, AddsOfTheSameNameAtOnceNeverShareADestination) {
  constexpr int kAdds = 8;
  std::vector<fs::path> sources;
  for (int i = 0; i < kAdds; ++i)
    sources.push_back(tree.write("in" + std::to_string(i) + "/scan.pdf", std::to_string(i)));
  // Sized up front so that each thread writes its own element and no lock is needed. The names are
  // read after all threads have been joined.
  std::vector<std::string> names(kAdds);
  std::vector<std::thread> threads;
  for (int i = 0; i < kAdds; ++i)
    threads.emplace_back([&, i] { names[i] = place(sources[i]).relative_path; });
  for (auto &t : threads)
    t.join();
  // A set drops duplicates, so a size of 8 means that no two adds were given the same name. The
  // loop below then checks that no copy holds another's bytes.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), std::size_t{kAdds});
  for (int i = 0; i < kAdds; ++i)
    EXPECT_EQ(read_all(root / names[i]), std::to_string(i)) << names[i];
}

TEST(DriveAddCommand, RefusesARootOrFileNotChosen) {
  Scope scope;
  testing::TempTree tree;
  const auto root = tree.mkdir("Smith");
  const auto file = tree.write("desk/a.pdf", "a");
  // Neither path is allowed at first, then only the root; both attempts must fail the same way.
  // Allowing the file as well lets the third go through.
  auto refused = drive_add(scope, root.native(), "Evidence", file.native());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "not_chosen");
  scope.allow_directory(root, true);
  refused = drive_add(scope, root.native(), "Evidence", file.native());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "not_chosen");
  scope.allow_file(file);
  const auto added = drive_add(scope, root.native(), "Evidence", file.native());
  ASSERT_TRUE(added);
  EXPECT_EQ((*added)["relativePath"], "Evidence/a.pdf");
}

// A name in another encoding reaches the page with U+FFFD in place of its odd bytes; that text
// leads back to the same file, and the copy's relative path to the copy.
TEST(DriveAddCommand, AddsAFileWhoseNameIsNotUtf8ByTheTextThePageWasShown) {
  Scope scope;
  testing::TempTree tree;
  const auto root = tree.mkdir("Smith");
  scope.allow_directory(root, true);
  // The byte E9 alone is not valid UTF-8, so the shown text has EF BF BD in its place and names no
  // file on disk as it stands.
  const auto latin1 = tree.write("desk/caf\xe9.txt", "latin-1 name");
  scope.allow_file(latin1); // as the open dialog admits it
  const std::string shown = (tree / "desk").native() + "/caf\xEF\xBF\xBD.txt";

  const auto allowed = ensure_allowed(scope, shown);
  ASSERT_TRUE(allowed);
  // Here the result is the name on disk, not the text passed in, since the file could not be
  // opened by the shown text.
  EXPECT_EQ(allowed->native(), latin1.native());
  const auto added = drive_add(scope, root.native(), "Evidence", shown);
  ASSERT_TRUE(added) << added.error().message;
  EXPECT_EQ((*added)["relativePath"], "Evidence/caf\xEF\xBF\xBD.txt");
  EXPECT_EQ((*added)["sha256"], *file_fingerprint(latin1));
  // The relative path in the answer carries U+FFFD too; the fingerprint and path commands must
  // still find the copy by it.
  const std::string relative = (*added)["relativePath"];
  EXPECT_EQ(*drive_fingerprint(scope, root.native(), relative), (*added)["sha256"]);
  EXPECT_EQ(*drive_path(scope, root.native(), relative),
            (root / "Evidence" / "caf\xe9.txt").native());

  // Two names that read alike lead nowhere rather than to a guess; a UTF-8 name stays itself.
  scope.allow_file(tree.write("desk/caf\xe8.txt", "another"));
  // E8 is shown as U+FFFD just like E9, so the text now fits two allowed files and is refused.
  EXPECT_EQ(ensure_allowed(scope, shown).error().code, "not_chosen");
  const auto utf8 = tree.write("desk/caf\xC3\xA9.txt", "utf-8 name");
  scope.allow_file(utf8);
  EXPECT_EQ(ensure_allowed(scope, utf8.native())->native(), utf8.native());
}

TEST(DriveAddCommand, NeverBringsInTheFileOfALinkSwappedInAfterTheCheck) {
  // Someone with write access to the picked folder swaps the picked name between a file and a
  // link to a secret outside; whatever is added must be the file that was there, never the secret.
  Scope scope;
  testing::TempTree tree;
  const auto root = tree.mkdir("Smith");
  const auto desk = tree.mkdir("desk");
  const auto secret = tree.write("private/secret.txt", "SECRET");
  scope.allow_directory(root, true);
  scope.allow_directory(desk, true);
  const auto file = desk / "doc.txt";
  std::atomic<bool> stop{false};
  // Each turn prepares doc.next and renames it over doc.txt. A rename replaces the name in one
  // step, so once the first turn is done doc.txt is either a whole file or a link, never half
  // written.
  std::thread flipper([&] {
    const auto next = desk / "doc.next";
    for (bool as_link = false; !stop; as_link = !as_link) {
      std::error_code ec;
      fs::remove(next, ec); // never write through a link left from the turn before
      if (as_link)
        fs::create_symlink(secret, next, ec);
      else
        tree.write("desk/doc.next", "public");
      ::rename(next.c_str(), file.c_str());
      // Each state stands a moment: a file replaced while in use reads as deleted and is refused.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  int added = 0;
  // On a busy machine a run of tries can all meet a file being replaced; go on until one lands.
  for (int i = 0; i < 300 || (added == 0 && i < 5000); ++i) {
    const auto got = drive_add(scope, root.native(), "Evidence", file.native());
    if (!got) {
      // Both codes are fair outcomes of a try that meets the link or a file being replaced;
      // another code would be a failure.
      EXPECT_TRUE(got.error().code == "not_chosen" || got.error().code == "file")
          << got.error().code << " " << got.error().message;
      continue;
    }
    ++added;
    EXPECT_EQ(read_all(root / (*got)["relativePath"].get<std::string>()), "public");
  }
  // The flag must be set before the join, as the thread loops until it sees it.
  stop = true;
  flipper.join();
  EXPECT_GT(added, 0);
  // Looks at everything left below the root, so a copy of the secret is found even if the add that
  // made it reported an error.
  for (const auto &entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) { // braced: the gtest macros hide an else
      EXPECT_NE(read_all(entry.path()), "SECRET") << entry.path();
    }
}

TEST(DriveAddCommand, RefusesAFifoWithoutWaitingForAWriter) {
  Scope scope;
  testing::TempTree tree;
  const auto root = tree.mkdir("Smith");
  const auto desk = tree.mkdir("desk");
  scope.allow_directory(root, true);
  scope.allow_directory(desk, true);
  const auto fifo = desk / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The time
  // limit turns such a hang into an empty result, so the outer check asks whether an answer came
  // and the inner one what it was.
  const auto got = testing::within_limit(
      [&] { return drive_add(scope, root.native(), "Evidence", fifo.native()); }, fifo);
  ASSERT_TRUE(got.has_value()) << "no answer";
  ASSERT_FALSE(*got);
  EXPECT_EQ(got->error().to_json(),
            (Json{{"status", 0}, {"code", "file"}, {"message", "That isn't a file."}}));
  // The refusal must come before a destination is created, or at least leave none behind.
  EXPECT_FALSE(fs::exists(root / "Evidence" / "pipe.pdf"));
}

} // namespace
} // namespace ozt::drive
