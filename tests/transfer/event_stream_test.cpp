/*
 * Checks how event-stream text becomes named events with JSON data, first for one block at a time
 * and then for a stream cut into arbitrary pieces. parse_block is handed a whole block, while
 * EventStreamReader keeps what is unfinished between calls and returns from each feed the blocks
 * that piece completed. The order of feeds therefore matters, and each stream gets its own reader.
 * as_json flattens the blocks into [event, data] pairs so that one comparison covers a whole
 * result.
 */
#include "transfer/event_stream.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace ozt::transfer {
namespace {

Json as_json(const std::vector<StreamBlock> &blocks) {
  Json out = Json::array();
  for (const auto &b : blocks)
    out.push_back(Json::array({b.event, b.data}));
  return out;
}

TEST(ParseBlock, ReadsNameAndData) {
  // A field counts only with a space after its colon: "data:42" leaves the data empty and
  // "event:x" leaves the name at "message". Repeated data lines join with a line feed, while a
  // repeated event line replaces the name. Data that is not JSON as a whole, such as 1e400 or
  // {"a":1} x, stays text.
  const struct {
    std::string block;
    std::string event;
    Json data;
  } cases[] = {
      {"event: part\ndata: {\"b\":1,\"a\":[2]}\n\n", "part", Json::parse(R"({"a":[2],"b":1})")},
      {"data: a\ndata: b\n\n", "message", "a\nb"},
      {"data: 42\n\n", "message", 42},
      {"data: \"42\"\n\n", "message", "42"},
      {"data:42\nevent:x\n\n", "message", ""},
      {"event: \n\n", "", ""},
      {"event:  \t spaced \xE2\x80\x83\ndata:  true \n\n", "spaced", true},
      {"event: a\nevent: b\ndata: null\n\n", "b", nullptr},
      {"event: end\r\ndata: [1, 2]\r\n\r\n", "end", Json::array({1, 2})},
      {"data: a\rb\n\n", "message", "a\rb"},
      {": comment\nid: 7\nretry: 10\n\n", "message", ""},
      {"data: 1e400\n\n", "message", "1e400"},
      {"data: {\"a\":1} x\n\n", "message", "{\"a\":1} x"},
      {"data: \n\n", "message", ""},
      // Too deep for the page's JSON: passed on as the text it came as.
      {"data: " + std::string(30000, '[') + std::string(30000, ']') + "\n\n", "message",
       std::string(30000, '[') + std::string(30000, ']')},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.block);
    const auto got = parse_block(c.block);
    EXPECT_EQ(got.event, c.event);
    EXPECT_EQ(got.data, c.data);
    EXPECT_EQ(got.data.dump(), c.data.dump()); // keys ascend
  }
}

TEST(EventStreamReader, SameEventsHoweverThePiecesFall) {
  // "é" is two bytes; "€" three: every cut below falls inside some line, pair or character.
  const std::string stream = "event: part\ndata: {\"t\":\"caf\xC3\xA9 \xE2\x82\xAC\"}\n\n"
                             "data: 2\n\n\n\n"
                             "data: tail without its blank line\n";
  EventStreamReader whole;
  const auto want = as_json(whole.feed(stream));
  // The four line feeds after "data: 2" close two blocks, and the second, empty one still yields a
  // "message" with empty data. The tail ends in a single line feed, so it yields nothing.
  ASSERT_EQ(want, Json::parse(R"([["part",{"t":"café €"}],["message",2],["message",""]])"));
  for (std::size_t size = 1; size <= 7; ++size) {
    SCOPED_TRACE(size);
    EventStreamReader reader;
    std::vector<StreamBlock> got;
    for (std::size_t i = 0; i < stream.size(); i += size)
      for (auto &b : reader.feed(std::string_view(stream).substr(i, size)))
        got.push_back(std::move(b));
    EXPECT_EQ(as_json(got), want);
  }
}

TEST(EventStreamReader, RelaysEachBlockAsSoonAsItCloses) {
  EventStreamReader reader;
  EXPECT_TRUE(reader.feed("data: 1\n").empty());
  // The leading line feed completes the pair begun by the previous feed; "data: 2" then waits for
  // its own.
  EXPECT_EQ(as_json(reader.feed("\ndata: 2")), Json::parse(R"([["message",1]])"));
  EXPECT_EQ(as_json(reader.feed("\n\n")), Json::parse(R"([["message",2]])"));
}

TEST(EventStreamReader, CrLfPairsAloneNeverCloseABlock) {
  EventStreamReader reader;
  // A block closes at two adjacent line feeds, and in \r\n\r\n a carriage return stands between
  // them. parse_block does read such a block when handed one.
  EXPECT_TRUE(reader.feed("data: 1\r\n\r\ndata: 2\r\n\r\n").empty());
}

TEST(EventStreamReader, InvalidBytesBecomeReplacementCharacters) {
  EventStreamReader reader;
  auto got = reader.feed("data: a\xFF");
  auto more = reader.feed("\xC3\n\n"); // a lead byte cut short by the line feed
  ASSERT_TRUE(got.empty());
  ASSERT_EQ(more.size(), 1u);
  // One U+FFFD stands for 0xFF and one for the lone 0xC3. The line feed after the lead byte is not
  // swallowed, or the block would never have closed.
  EXPECT_EQ(more[0].data, "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(EventStreamReader, ABlockPastTheBoundEndsTheReadingWithoutHoldingIt) {
  const struct {
    std::string name, piece;
    std::size_t pieces;
  } cases[] = {
      {"data lines without the blank line", "data: 0123456789abc\n", 200},
      {"one endless line", "0123456789abcdef0123", 200},
      {"a whole block one byte too long", std::string(1000, 'x') + "\n\n", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The bound counts the closing line feeds: 1000 characters plus two make 1002 bytes and
    // overflow, while the 999 plus two further down make exactly 1001.
    EventStreamReader reader(1001);
    EXPECT_EQ(reader.feed("data: fits\n\n").size(), 1u);
    std::size_t blocks = 0, held = 0;
    // The first two cases feed 20 bytes at a time, so 50 pieces make 1000 bytes and the 51st
    // passes the bound. The pieces after it must neither be held nor yield blocks.
    for (std::size_t i = 0; i < c.pieces; ++i) {
      blocks += reader.feed(c.piece).size();
      held = std::max(held, reader.buffered());
    }
    EXPECT_TRUE(reader.overflowed());
    EXPECT_EQ(blocks, 0u);
    EXPECT_LE(held, 1001u);
    EXPECT_EQ(reader.buffered(), 0u);
    EXPECT_TRUE(reader.feed("\n\ndata: later\n\n").empty()); // nothing more once past it
  }
  EventStreamReader exact(1001);
  EXPECT_EQ(exact.feed(std::string(999, 'x') + "\n\n").size(), 1u); // the bound itself fits
  EXPECT_FALSE(exact.overflowed());
}

} // namespace
} // namespace ozt::transfer
