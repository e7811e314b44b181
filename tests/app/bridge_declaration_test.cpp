// The page declares what it sends over the bridge in web/shared/contract/commands.ts, and
// docs/bridge.md tells it to people; both are read from their sources here and held to the
// native side, so a command, argument or operation added on one side alone fails.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/dispatch.hpp"
#include "support/test_files.hpp"

namespace ozt::app {
namespace {

using testing::read_all;

// A command as some source states it: its name, then each argument as "key kind" in order.
using Table = std::map<std::string, std::vector<std::string>>;

std::string source(const char *relative) {
  return read_all(std::string(OZT_SOURCE_DIR) + "/" + relative);
}

// The text from `open` up to the first `close` after it; empty when either is missing.
std::string block(const std::string &text, const std::string &open, const std::string &close) {
  const auto start = text.find(open);
  if (start == std::string::npos)
    return "";
  const auto end = text.find(close, start + open.size());
  return end == std::string::npos ? ""
                                  : text.substr(start + open.size(), end - start - open.size());
}

// What a comment says is no part of the table.
std::string without_comments(const std::string &text) {
  static const std::regex comment(R"re(/\*[\s\S]*?\*/|//[^\n]*)re");
  return std::regex_replace(text, comment, "");
}

// Each kind as the page's declaration names it and as the docs word it.
struct KindNames {
  ArgKind kind;
  const char *page;
  const char *doc;
};
constexpr KindNames kKindNames[] = {
    {ArgKind::Text, "text", "text"},
    {ArgKind::OptionalText, "optionalText", "optional text"},
    {ArgKind::Json, "json", "JSON value"},
    {ArgKind::OptionalJson, "optionalJson", "optional JSON value"},
    {ArgKind::Bytes, "bytes", "byte array"},
};

const KindNames &names_of(ArgKind kind) {
  for (const auto &names : kKindNames)
    if (names.kind == kind)
      return names;
  ADD_FAILURE() << "a kind without names";
  return kKindNames[0];
}

// The dispatcher's table, each kind named by `name` ("page" or "doc" of KindNames).
Table native_table(const char *KindNames::*name) {
  Table out;
  for (const auto &command : command_table()) {
    auto &args = out[std::string(command.name)];
    for (const auto &arg : command.args)
      args.push_back(std::string(arg.key) + " " + names_of(arg.kind).*name);
  }
  return out;
}

// Fails the test on any text of `whole` that `pattern` does not account for, so that an entry
// written in another shape is reported instead of skipped.
void expect_only(const std::string &whole, const std::regex &pattern, const std::string &what) {
  const auto rest = std::regex_replace(whole, pattern, "");
  EXPECT_EQ(rest.find_first_not_of(" \t\n,"), std::string::npos)
      << what << " holds text this test cannot read: " << rest;
}

// `commandTable` of the page's declaration.
Table page_commands() {
  const auto body = without_comments(block(source("web/shared/contract/commands.ts"),
                                           "export const commandTable = {", "} as const"));
  const std::regex entry(
      R"re((\w+):\s*\{\s*args:\s*\{([^{}]*)\},\s*answer:\s*answer<[^;{}()]*>\(\),?\s*\},?)re");
  const std::regex arg(R"re((\w+):\s*(\w+)\s*,?)re");
  expect_only(body, entry, "commandTable");
  Table out;
  for (std::sregex_iterator it(body.begin(), body.end(), entry), end; it != end; ++it) {
    const std::string name = (*it)[1], args = (*it)[2];
    expect_only(args, arg, name + "'s args");
    auto &list = out[name];
    for (std::sregex_iterator a(args.begin(), args.end(), arg); a != end; ++a)
      list.push_back((*a)[1].str() + " " + (*a)[2].str());
  }
  return out;
}

// The command table of docs/bridge.md: "| `name` | `key`: kind, ... | answer | failure |".
Table documented_commands() {
  const auto section = block(source("docs/bridge.md"), "## Commands", "\n## ");
  const std::regex row(R"re(\n\| `(\w+)` \| ([^|]*) \|)re");
  const std::regex arg(R"re(`(\w+)`: ([a-zA-Z ]+))re");
  Table out;
  for (std::sregex_iterator it(section.begin(), section.end(), row), end; it != end; ++it) {
    const std::string name = (*it)[1], args = (*it)[2];
    auto &list = out[name];
    if (args == "—")
      continue;
    expect_only(args, arg, name + "'s documented arguments");
    for (std::sregex_iterator a(args.begin(), args.end(), arg); a != end; ++a)
      list.push_back((*a)[1].str() + " " + (*a)[2].str());
  }
  return out;
}

TEST(BridgeDeclaration, PageDeclaresTheCommandsAsTheDispatcherReadsThem) {
  const auto page = page_commands();
  EXPECT_EQ(page, native_table(&KindNames::page));
  for (const auto &[name, args] : page)
    EXPECT_TRUE(is_command(name)) << name;
}

TEST(BridgeDeclaration, DocsListEveryCommandWithItsArguments) {
  EXPECT_EQ(documented_commands(), native_table(&KindNames::doc));
}

// The shell operations the page declares are exactly those the window capability admits; the
// capability's "event.emit" is the bridge's own emit, not an operation.
TEST(BridgeDeclaration, PageDeclaresTheShellOperationsTheWindowsMayCall) {
  const auto body = without_comments(
      block(source("web/shared/contract/commands.ts"), "export interface ShellOps {", "\n}"));
  const std::regex op(R"re(\n  "([a-zA-Z]+\.[a-zA-Z]+)":)re");
  std::set<std::string> declared;
  for (std::sregex_iterator it(body.begin(), body.end(), op), end; it != end; ++it)
    declared.insert((*it)[1]);

  const auto capability = Json::parse(source("config/capabilities/default.json"), nullptr, false);
  ASSERT_TRUE(capability.is_object() && capability.contains("permissions"));
  std::set<std::string> admitted;
  for (const auto &permission : capability["permissions"])
    if (permission != "event.emit")
      admitted.insert(permission.get<std::string>());
  EXPECT_EQ(declared, admitted);
}

} // namespace
} // namespace ozt::app
