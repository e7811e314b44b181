#include "desktop/bridge.hpp"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace ozt::desktop {
namespace {

using Kind = BridgeMessage::Kind;

TEST(BridgeMessages, ReadCommandsOperationsAndEvents) {
  auto call = parse_bridge_message(R"({"cmd":"open_case","args":{"title":"T","matterId":"m"}})");
  EXPECT_EQ(call.kind, Kind::Command);
  EXPECT_EQ(call.name, "open_case");
  EXPECT_FALSE(call.raw_bytes);
  // Free-form objects are passed on with their keys in ascending order.
  EXPECT_EQ(call.args.dump(), R"({"matterId":"m","title":"T"})");

  auto bytes = parse_bridge_message(R"({"cmd":"save_bytes_file","bytes":true})");
  EXPECT_EQ(bytes.kind, Kind::Command);
  EXPECT_TRUE(bytes.raw_bytes);

  auto no_args = parse_bridge_message(R"({"cmd":"show_cases"})");
  EXPECT_EQ(no_args.args, Json::object());
  EXPECT_FALSE(no_args.with_ahead);
  EXPECT_TRUE(parse_bridge_message(R"({"cmd":"api_request","args":{},"ahead":true})").with_ahead);
  EXPECT_FALSE(parse_bridge_message(R"({"cmd":"api_request","args":{},"ahead":1})").with_ahead);

  auto op = parse_bridge_message(R"({"shell":"dialog.open","args":null})");
  EXPECT_EQ(op.kind, Kind::ShellOp);
  EXPECT_EQ(op.name, "dialog.open");
  EXPECT_EQ(op.args, Json::object());

  auto event = parse_bridge_message(R"({"emit":"matters-changed","payload":{"b":1,"a":[2]}})");
  EXPECT_EQ(event.kind, Kind::Emit);
  EXPECT_EQ(event.args.dump(), R"({"a":[2],"b":1})");
  EXPECT_EQ(parse_bridge_message(R"({"emit":"x"})").args, Json(nullptr));

  for (const char *bad :
       {"", "[]", "\"open_case\"", "{\"cmd\":5}", "{\"cmd\":\"a\"", "{}", "{\"shell\":null}"})
    EXPECT_EQ(parse_bridge_message(bad).kind, Kind::Invalid) << bad;
}

std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(BridgeMessages, RefuseValuesNestedTooDeepWithoutOverflowingTheStack) {
  // 100,000 levels took the whole program down in the recursive conversion.
  const auto deep = nested_arrays(100000);
  auto call =
      parse_bridge_message(R"({"cmd":"api_request","args":{"method":"GET","body":)" + deep + "}}");
  EXPECT_EQ(call.kind, Kind::Command);
  ASSERT_TRUE(call.refusal.has_value());
  EXPECT_EQ(*call.refusal,
            "invalid args `body` for command `api_request`: nesting deeper than 256 levels");

  auto event = parse_bridge_message(R"({"emit":"x","payload":)" + deep + "}");
  EXPECT_EQ(event.kind, Kind::Emit);
  ASSERT_TRUE(event.refusal.has_value());
  EXPECT_EQ(event.args, Json::object()); // nothing of the payload goes on

  // The page's values keep the whole depth: 256 levels pass.
  auto edge = parse_bridge_message(R"({"emit":"x","payload":)" + nested_arrays(256) + "}");
  EXPECT_FALSE(edge.refusal.has_value());
  EXPECT_TRUE(edge.args.is_array());
  auto past =
      parse_bridge_message(R"({"cmd":"open_case","args":{"title":)" + nested_arrays(257) + "}}");
  EXPECT_TRUE(past.refusal.has_value());
}

TEST(BridgeEnvelope, AnAnswerTooLargeForThePageBecomesAFailure) {
  const std::string big(1000, 'x');
  EXPECT_EQ(envelope(base::Reply{true, Json(big)}, 1100).size(), big.size() + 22);
  const auto refused = Json::parse(envelope(base::Reply{true, Json(big)}, 900));
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(refused["error"]["code"], "too_large");
  // Escapes count: 200 NUL bytes take 1,200 bytes of JSON text.
  const auto escaped = Json::parse(envelope(base::Reply{true, Json(std::string(200, '\0'))}, 1000));
  EXPECT_EQ(escaped["error"]["code"], "too_large");
}

TEST(BridgeEnvelope, WrapsValuesAndFailuresAndRepairsBadText) {
  EXPECT_EQ(envelope(base::Reply{true, nullptr}), R"({"ok":true,"value":null})");
  EXPECT_EQ(envelope(base::Reply{true, Json{{"a", 1}}}), R"({"ok":true,"value":{"a":1}})");
  EXPECT_EQ(envelope(base::Reply{false, Json("Command x not found")}),
            R"({"ok":false,"error":"Command x not found"})");
  // A page answered with the pages read after it, as their texts stand.
  base::Reply paged{
      true, nullptr, R"({"items":[]})", {{"/p?cursor=2", "{\"n\":2}"}, {"/p\"3", "3"}}};
  EXPECT_EQ(envelope(paged),
            R"({"ok":true,"value":{"items":[]},"ahead":[{"path":"/p?cursor=2","value":{"n":2}},)"
            R"({"path":"/p\"3","value":3}]})");
  // Too long with them, the answer goes alone: the page asks for the rest itself.
  EXPECT_EQ(envelope(paged, 40), R"({"ok":true,"value":{"items":[]}})");
  EXPECT_EQ(Json::parse(envelope(paged, 20))["error"]["code"], "too_large");
  // A text that is not UTF-8 must not throw on its way to the page.
  EXPECT_EQ(envelope(base::Reply{true, Json(std::string("a\xff"))}),
            "{\"ok\":true,\"value\":\"a\xEF\xBF\xBD\"}");
}

} // namespace
} // namespace ozt::desktop

namespace ozt::desktop {
namespace {

TEST(BridgeJsonWriter, ReadsBackAsTheSameValue) {
  const Json values[] = {
      nullptr,
      true,
      -12,
      0,
      std::numeric_limits<std::int64_t>::min(),
      18446744073709551615ull,
      1.5,
      "",
      std::string(100000, 'x') + "\"\\\n\r\t\b\f\x01\x1f end",
      "ünïcödé ✓ 𝄞",
      Json{{"b", Json::array({1, "two", nullptr, Json::object()})}, {"a\"key", {{"x", 1}}}},
      Json::array(),
  };
  for (const auto &value : values) {
    SCOPED_TRACE(value.dump().substr(0, 80));
    std::string text;
    write_json(text, value);
    const auto back = Json::parse(text, nullptr, false);
    ASSERT_FALSE(back.is_discarded()) << text.substr(0, 200);
    // The library's == takes -1 for 2^64-1 across integer kinds; the texts do not.
    EXPECT_EQ(back.dump(), value.dump());
  }
}

TEST(BridgeJsonWriter, ReplacesBytesThatAreNotUtf8) {
  const struct {
    std::string in, want;
  } cases[] = {
      {"a\xff"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC3", "\xEF\xBF\xBD"}, // cut short at the end
      {"\xE2\x82"
       "x",
       "\xEF\xBF\xBD"
       "x"}, // cut short in the middle: one character begun, one U+FFFD
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a UTF-16 surrogate
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // past U+10FFFF
  };
  for (const auto &c : cases) {
    std::string text;
    write_json_string(text, c.in);
    const auto back = Json::parse(text, nullptr, false);
    ASSERT_TRUE(back.is_string()) << text;
    EXPECT_EQ(back.get<std::string>(), c.want);
  }
}

} // namespace
} // namespace ozt::desktop
