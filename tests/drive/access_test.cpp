/*
 * Pins down which paths the access rules admit and what text or error they give back. The
 * text-only helpers are checked with tables; ensure_allowed is checked on real files, folders and
 * links in a temporary tree against a scope that each test fills first. A refusal by the scope is
 * "not_chosen", while a join that would climb is "bad_path". The last test puts both together: the
 * root is checked, then the relative part is joined to it.
 */
#include "drive/access.hpp"

#include <gtest/gtest.h>

#include "drive/path_text.hpp"
#include "drive/scope.hpp"
#include "drive/temp_tree.hpp"

namespace ozt::drive {
namespace {

using testing::TempTree;

// A ".." component is refused wherever it stands, even in "a/../b", which would stay inside, while
// "..." and "..a" are ordinary names. Accepted text is joined as it is, with doubled slashes and
// "." kept. The row with a NUL gives its length because a plain literal would end at that byte.
TEST(ResolveInCaseFolder, JoinsByTextAndRefusesClimbing) {
  const struct {
    std::string root, relative;
    std::optional<std::string> want; // nullopt: refused with "bad_path"
  } cases[] = {
      {"/Cases/Smith", "", "/Cases/Smith/"},
      {"/Cases/Smith", "Evidence//a.pdf/", "/Cases/Smith/Evidence//a.pdf/"},
      {"/Cases/Smith", "./a", "/Cases/Smith/./a"},
      {"/Cases/Smith/", "a", "/Cases/Smith/a"},
      {"/Cases/Smith", "a/../b", std::nullopt},
      {"/Cases/Smith", "..", std::nullopt},
      {"/Cases/Smith", "a/..", std::nullopt},
      {"/Cases/Smith", "/etc/x", std::nullopt},
      {"/Cases/Smith", "...", "/Cases/Smith/..."},
      {"/Cases/Smith", "..a/a..b", "/Cases/Smith/..a/a..b"},
      {"/Cases/Smith", std::string("..\0/x", 5), std::nullopt}, // the kernel would stop at ".."
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.root + " + " + c.relative);
    const auto got = resolve_in_case_folder(c.root, c.relative);
    // This has to be an ASSERT: the branches below read the value or the error, and the wrong one
    // is not there to read.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->native(), *c.want);
    } else {
      EXPECT_EQ(got.error().status, 0);
      EXPECT_EQ(got.error().code, "bad_path");
      EXPECT_EQ(got.error().message, "That path is outside the case folder.");
    }
  }
}

TEST(ComponentToString, WalksRootNamesAndSpecialComponents) {
  // Doubled slashes and a "." inside the path vanish, while a leading "." stays. A byte that is
  // not UTF-8 becomes U+FFFD, the three bytes EF BF BD. The literals are split because a hex
  // escape would otherwise take in the "b" after it.
  const struct {
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"/a//b/./c/", {"/", "a", "b", "c"}},
      {"./x/..", {".", "x", ".."}},
      {"a/\xff"
       "b",
       {"a", "\xEF\xBF\xBD"
             "b"}},
      {"", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    Components parts(c.text);
    std::vector<std::string> got;
    // Each call takes one component off parts, and an empty result ends the loop; the empty text
    // yields none.
    while (auto s = component_to_string(parts))
      got.push_back(*s);
    EXPECT_EQ(got, c.want);
  }
}

class EnsureAllowed : public ::testing::Test {
protected:
  // Returns the verdict and checks its form as well, so a refusal with another code or message
  // fails the test even where a refusal is expected.
  bool admits(const std::filesystem::path &p) {
    const auto got = ensure_allowed(scope, p.native());
    if (!got) {
      EXPECT_EQ(got.error().code, "not_chosen");
      EXPECT_EQ(got.error().message, "Choose that file or folder again: only "
                                     "what you pick or drop can be used.");
      return false;
    }
    EXPECT_EQ(got->native(), p.native()) << "the caller's text comes back unchanged";
    return true;
  }
  Scope scope;
  TempTree tree;
};

TEST_F(EnsureAllowed, RefusesEmptyAndRelativeTextsWithoutAFilesystemCall) {
  scope.allow_pattern("**"); // would admit anything that got as far as the scope
  for (const char *text : {"", "notes.txt", "Cases/a.pdf", "~/Cases", "./x"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(admits(text));
  }
  // The length of 12 carries the text past the NUL: 4 bytes, the NUL, then 7 more. The path is
  // absolute, so here the NUL byte is what sets it apart from the other rows.
  EXPECT_FALSE(admits(std::string("/tmp\0/../etc", 12)));
}

TEST_F(EnsureAllowed, AFolderAdmitsWhatIsBelowItAndAFileOnlyItself) {
  const auto folder = tree.mkdir("Smith");
  tree.write("Smith/a/b/c/deep.pdf");
  const auto picked = tree.write("loose/picked.txt");
  tree.write("loose/beside.txt");
  // Passing true admits files at any depth, such as the one three folders down.
  scope.allow_directory(folder, true);
  scope.allow_file(picked);

  EXPECT_TRUE(admits(folder));
  EXPECT_TRUE(admits(folder / "a/b/c/deep.pdf"));
  EXPECT_TRUE(admits(folder.native() + "//a/./b/"));
  EXPECT_TRUE(admits(folder / "not-yet.json")); // a save target that does not exist yet
  EXPECT_TRUE(admits(picked));
  EXPECT_FALSE(admits(tree / "loose/beside.txt"));
  EXPECT_FALSE(admits(tree / "loose"));
  // "Smith Jones" begins with the chosen folder's name, so matching by bare prefix would let it
  // in.
  EXPECT_FALSE(admits(tree / "Smith Jones/x.pdf"));
  EXPECT_FALSE(admits(folder / "../loose/beside.txt"));
}

TEST_F(EnsureAllowed, ASaveDialogFileIsMatchedAsWritten) {
  const auto target = tree / "out/report.docx";
  // Only the folder is made. The file does not exist when it is allowed, just as with a name typed
  // into a save dialog.
  tree.mkdir("out");
  scope.allow_file(target);
  EXPECT_TRUE(admits(target));
  EXPECT_FALSE(admits(tree / "out/other.docx"));
}

TEST_F(EnsureAllowed, FollowsLinksBeforeMatching) {
  const auto folder = tree.mkdir("Smith");
  tree.write("outside/secret.txt", "s");
  tree.write("Smith/real.pdf", "r");
  scope.allow_directory(folder, true);

  // Out of the folder: refused, whether the link is absolute, relative, to a
  // folder or dangling.
  tree.link("Smith/leak.txt", (tree / "outside/secret.txt").native());
  tree.link("Smith/leak-rel.txt", "../outside/secret.txt");
  tree.link("Smith/leak-dir", (tree / "outside").native());
  tree.link("Smith/dangling.txt", (tree / "outside/new.txt").native());
  // Two links in a row: chain.txt leads to dangling.txt, which leads outside, so following a
  // single step would not be enough.
  tree.link("Smith/chain.txt", "dangling.txt");
  EXPECT_FALSE(admits(folder / "leak.txt"));
  EXPECT_FALSE(admits(folder / "leak-rel.txt"));
  EXPECT_FALSE(admits(folder / "leak-dir/secret.txt"));
  EXPECT_FALSE(admits(folder / "leak-dir/new.txt")); // not there yet, but would land outside
  EXPECT_FALSE(admits(folder / "dangling.txt"));     // a write through it would create outside
  EXPECT_FALSE(admits(folder / "chain.txt"));

  // Into the folder: admitted. A relative target counts from the link's own
  // folder.
  tree.link("outside/in.pdf", (folder / "real.pdf").native());
  tree.link("outside/in-rel.pdf", "../Smith/real.pdf");
  tree.link("Smith/alias.pdf", "real.pdf");
  EXPECT_TRUE(admits(tree / "outside/in.pdf"));
  EXPECT_TRUE(admits(tree / "outside/in-rel.pdf"));
  EXPECT_TRUE(admits(folder / "alias.pdf"));
}

TEST_F(EnsureAllowed, AFolderReachedThroughALinkIsAdmittedByBothNames) {
  tree.mkdir("volume/Smith");
  // The folder is allowed under the link's name, yet its real location must match too. The last
  // check shows that the rest of the link's target stays closed.
  const auto via = tree.link("Cases", (tree / "volume").native());
  scope.allow_directory(via / "Smith", true);
  EXPECT_TRUE(admits(via / "Smith/new.json"));
  EXPECT_TRUE(admits(tree / "volume/Smith/new.json"));
  EXPECT_FALSE(admits(tree / "volume/other.json"));
}

TEST_F(EnsureAllowed, RefusesClimbingThroughAFolderThatIsNotThere) {
  const auto folder = tree.mkdir("Smith");
  scope.allow_directory(folder, true);
  // The text stays under the folder's pattern, but the kernel would write
  // beside it.
  EXPECT_FALSE(admits(folder.native() + "/../escaped.txt"));
  // "missing" cannot be resolved while it is absent. Once created, the path would go into it, back
  // to Smith and then up to Smith's parent.
  EXPECT_FALSE(admits(folder.native() + "/missing/../../escaped.txt"));
}

TEST_F(EnsureAllowed, DeniedPatternsWinAndTheSessionPatternAdmitsSessionFiles) {
  const auto folder = tree.mkdir("Smith");
  tree.write("Smith/private/x.txt");
  tree.write("brivel-ozt-42/fetched.png");
  tree.write("brivel-ozt-x/fetched.png");
  scope.allow_directory(folder, true);
  // The folder around it is allowed, so a refusal below shows that a denial outweighs a
  // permission.
  scope.deny_pattern(folder.native() + "/private/**");
  scope.allow_pattern(tree.path().native() + "/brivel-ozt-*/**");
  EXPECT_FALSE(admits(folder / "private/x.txt"));
  EXPECT_TRUE(admits(tree / "brivel-ozt-42/fetched.png"));
  EXPECT_TRUE(admits(tree / "brivel-ozt-x/fetched.png"));
  // As text this lies below a session folder and would fit the pattern; the ".." takes it out to a
  // sibling.
  EXPECT_FALSE(admits(tree / "brivel-ozt-42" / ".." / "Smith2"));
}

TEST(ResolveUnderRoot, ChecksTheRootThenJoins) {
  Scope scope;
  TempTree tree;
  const auto root = tree.mkdir("Smith");
  // Nothing is allowed yet, so the root itself is refused although the relative part is harmless.
  auto refused = resolve_under_root(scope, root.native(), "a.pdf");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "not_chosen");
  scope.allow_directory(root, true);
  auto joined = resolve_under_root(scope, root.native(), "a.pdf");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->native(), root.native() + "/a.pdf");
  // The root is now admitted, so the error comes from the join and its code changes to "bad_path".
  auto climbing = resolve_under_root(scope, root.native(), "../a.pdf");
  ASSERT_FALSE(climbing);
  EXPECT_EQ(climbing.error().code, "bad_path");
}

} // namespace
} // namespace ozt::drive
