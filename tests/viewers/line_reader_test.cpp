/*
 * Checks that a text file gives the same line entries whichever way it is read. One forward pass
 * yields the full list, and pages read backward and forward are then compared with slices of it,
 * so mostly the forward list needs expectations written by hand. The read helpers start with a new
 * cache each time, which keeps one read from helping the next. Further on, a file whose bytes are
 * computed bounds the reading on 64,000,000 bytes, and READLN is called through the function
 * table, where a state object carries handle, width, wrap and cached line start.
 */
#include "viewers/line_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/library/files.hpp"
#include "runtime/os/file.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/test_console.hpp"
#include "support/temp_folder.hpp"
#include "ui/window.hpp"

namespace qkit {
namespace {

using xb::Value;
using namespace std::string_literals;

// Wider than the lines of the tests that use it, so neither cutting nor wrapping takes part in
// them.
constexpr int kWide = 1024;

/// A file's whole content read one way and the other.
class LineReaderTest : public ::testing::Test {
 protected:
  /// Writes `bytes` as the file under test and opens it.
  xb::os::File& file_with(const std::string& bytes) {
    folder.write("text.txt", bytes);
    int error = 0;
    // Assigning the pointer destroys the File of an earlier call, so a reference returned before
    // ends with the next call.
    file = xb::os::File::open(folder.file("text.txt"), xb::os::Access::Read, xb::os::Share::Shared, error);
    // EXPECT is used since ASSERT needs a function that returns void; a failed open is reported
    // here with its error code.
    EXPECT_NE(file, nullptr) << error;
    return *file;
  }

  std::vector<TextLine> forward_all(int width = kWide, bool wrap = false, std::uint64_t from = 0) {
    LineStartCache cache;
    LineReader reader(*file, width, wrap, cache);
    std::vector<LineSpan> spans;
    // The callback answers true each time so that the walk goes on to the end of the file.
    EXPECT_TRUE(reader.forward(from, [&](const LineSpan& span) {
      spans.push_back(span);
      return true;
    }));
    std::vector<TextLine> lines;
    // Texts are fetched after the walk has ended, so a span must stay readable once the reader has
    // moved past it.
    for (const LineSpan& span : spans) lines.push_back({span.offset, reader.text(span).value()});
    return lines;
  }

  // A positive count reads forward from the position. A negative one reads backward and ends with
  // the entry at the position, but the entries still come in file order. The position is signed
  // because an empty first line gives -1.
  std::vector<TextLine> read(std::int64_t position, int count, int width = kWide, bool wrap = false) {
    LineStartCache cache;
    LineReader reader(*file, width, wrap, cache);
    return reader.read(position, count).value();
  }

  static std::vector<std::string> texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> result;
    for (const TextLine& line : lines) result.push_back(line.text);
    return result;
  }

  /// The position from which reading backward ends with this entry.
  static std::int64_t last_character(const TextLine& line) {
    // The cast comes before the subtraction, so an empty entry at offset 0 gives -1 and not a huge
    // unsigned number. For {4, "cd"} the result is 4 + 2 - 1 = 5.
    return static_cast<std::int64_t>(line.offset + line.text.size()) - 1;
  }

  /// Every way of reading the file gives the entries of one forward read: backward from each
  /// entry's last character, and forward from each entry's offset.
  void expect_both_ways_agree(int width, bool wrap) {
    const std::vector<TextLine> all = forward_all(width, wrap);
    const int count = static_cast<int>(all.size());
    for (int k = 0; k < count; ++k) {
      const std::vector<TextLine> before(all.begin(), all.begin() + k + 1);
      // Entry k has k entries before it, so k + 1 of them reach back exactly to the start: for k =
      // 2, a count of -3 asks for entries 0 to 2.
      EXPECT_EQ(read(last_character(all[k]), -(k + 1), width, wrap), before) << "backward to entry " << k;
      const std::vector<TextLine> after(all.begin() + k, all.end());
      EXPECT_EQ(read(static_cast<std::int64_t>(all[k].offset), count - k, width, wrap), after)
          << "forward from entry " << k;
    }
    // Asking for more than there is gives what there is.
    if (count > 0) {
      EXPECT_EQ(read(last_character(all.back()), -(count + 5), width, wrap), all);
    }
  }

  // Members are destroyed in reverse order: the file goes before the folder that holds it, and the
  // runtime goes last.
  xb::Runtime runtime;
  xb::test::TempFolder folder;
  std::unique_ptr<xb::os::File> file;
};

TEST_F(LineReaderTest, CrLfLfAndLoneCrEndLinesAlike) {
  const std::vector<std::string> expected = {"abc", "", "de", "f"};
  // The fourth text mixes the ends: CR LF closes "abc", the LF alone closes an empty line, a CR
  // closes "de", and the CR LF after "f" adds no entry.
  for (const std::string& bytes : {std::string("abc\r\n\r\nde\r\nf"), std::string("abc\n\nde\nf"),
                                   std::string("abc\r\rde\rf"), std::string("abc\r\n\nde\rf\r\n")}) {
    file_with(bytes);
    EXPECT_EQ(texts(forward_all()), expected) << bytes;
    expect_both_ways_agree(kWide, false);
  }
}

TEST_F(LineReaderTest, OffsetsCountBytesAndTheEndsOfTheFileAreKept) {
  struct Case {
    std::string bytes;
    std::vector<TextLine> entries;
  };
  // Offsets count the line ends too. In "a\r\r\nb" the CR at 1 ends the first line, the pair at 2
  // and 3 ends an empty line that starts at 2, and "b" stands at 4.
  const Case cases[] = {
      {"", {}},
      {"\r\n", {{0, ""}}},
      {"ab\r\ncd\r\n", {{0, "ab"}, {4, "cd"}}},  // no empty last entry
      {"ab\r\ncd", {{0, "ab"}, {4, "cd"}}},      // the last line without its end
      {"\nab", {{0, ""}, {1, "ab"}}},            // an empty first line
      {"\r\n\r\nx", {{0, ""}, {2, ""}, {4, "x"}}},
      {"a\n\rb", {{0, "a"}, {2, ""}, {3, "b"}}},  // LF CR is two ends
      {"a\r\r\nb", {{0, "a"}, {2, ""}, {4, "b"}}},
      {"a\nbc\n", {{0, "a"}, {2, "bc"}}},  // a one-character first line
      {"x", {{0, "x"}}},
  };
  for (const Case& c : cases) {
    file_with(c.bytes);
    EXPECT_EQ(forward_all(), c.entries) << c.bytes;
    expect_both_ways_agree(kWide, false);
    // With a width of 1 each character becomes its own entry, so every position in these texts is
    // also a piece boundary.
    expect_both_ways_agree(1, true);
  }
}

TEST_F(LineReaderTest, TabsAreBlanksAndOtherBytesStayAsTheyAre) {
  // The s suffix keeps the zero byte and the z after it, where a plain literal would end at the
  // zero. The first line takes bytes 0 to 5, so the lone 0x1A stands at 6 and is read as text, not
  // as the end of the file.
  file_with("a\tb\x1A\r\n\x1A\r\n\x01\xFF\x00z"s);
  EXPECT_EQ(forward_all(), (std::vector<TextLine>{{0, "a b\x1A"}, {6, "\x1A"}, {9, "\x01\xFF\x00z"s}}));
  expect_both_ways_agree(kWide, false);
}

TEST_F(LineReaderTest, CutModeKeepsTheFirstPartOfALongLine) {
  const std::string long_line = std::string(100, 'a') + std::string(100, 'b') + std::string(100, 'c');
  file_with("first\r\n" + long_line + "\r\nnext\r\n");
  // The long line starts at 7 and fills 300 bytes, its CR LF takes 307 and 308, and "next" follows
  // at 309: the cut shortens the text but moves no offset.
  EXPECT_EQ(forward_all(120, false),
            (std::vector<TextLine>{{0, "first"}, {7, long_line.substr(0, 120)}, {309, "next"}}));
  expect_both_ways_agree(120, false);
  // Backward from inside the cut part of the long line ends the line there.
  EXPECT_EQ(read(7 + 49, -1, 120, false), (std::vector<TextLine>{{7, long_line.substr(0, 50)}}));
}

TEST_F(LineReaderTest, WrapModeSplitsALongLineAtMultiplesOfTheWidth) {
  const std::string long_line = [] {
    std::string s;
    // The letters repeat every 26 bytes, which does not divide 80, so the pieces begin with a, c,
    // e and g and a swapped piece cannot pass as another.
    for (int i = 0; i < 300; ++i) s += static_cast<char>('a' + i % 26);
    return s;
  }();
  // Pieces start at 6 plus multiples of 80, counted from the line's start and not from the file's;
  // 300 - 240 leaves 60 for the last one.
  const std::vector<TextLine> pieces = {{6, long_line.substr(0, 80)},
                                        {86, long_line.substr(80, 80)},
                                        {166, long_line.substr(160, 80)},
                                        {246, long_line.substr(240, 60)}};
  for (const std::string& tail : {std::string("\r\nlast"), std::string()}) {
    file_with("head\r\n" + long_line + tail);
    std::vector<TextLine> expected = {{0, "head"}};
    expected.insert(expected.end(), pieces.begin(), pieces.end());
    // The line ends at 6 + 300 = 306 and its CR LF takes two bytes, so the next line starts at
    // 308.
    if (!tail.empty()) expected.push_back({308, "last"});
    EXPECT_EQ(forward_all(80, true), expected) << "tail " << tail.size();
    expect_both_ways_agree(80, true);
  }
}

TEST_F(LineReaderTest, LinesLongerThanTheBufferWrapTheSameBothWays) {
  // Lines of many buffer fills, with CR LF pairs straddling the small reads' edges.
  std::string bytes;
  for (int length : {2046, 2047, 8190, 8191, 8192, 3 * 1024 * 1024 + 7}) {
    for (int i = 0; i < length; ++i) bytes += static_cast<char>('A' + (i / 7) % 26);
    bytes += "\r\n";
  }
  file_with(bytes);
  const int width = 1000;
  const std::vector<TextLine> all = forward_all(width, true);
  // Each line gives its length divided by 1000, rounded up: 2046 gives 3, 8192 gives 9 and 3145735
  // gives 3146. The assertion also guards the indexes used below.
  ASSERT_EQ(all.size(), 3u + 3u + 9u + 9u + 9u + 3146u);
  // The last piece of each line, read backward, holds the rest of the line.
  EXPECT_EQ(read(last_character(all[2]), -3, width, true), std::vector<TextLine>(all.begin(), all.begin() + 3));
  // The rest after two full pieces: 2046 - 2000 = 46.
  EXPECT_EQ(all[2].text.size(), 46u);
  const std::vector<TextLine> tail(all.end() - 4, all.end());
  EXPECT_EQ(read(last_character(all.back()), -4, width, true), tail);
  // The five shorter lines make 33 entries, so 40 steps also take in the first seven pieces of the
  // longest line.
  for (int k = 0; k < 40; ++k) {
    const TextLine& entry = all[static_cast<std::size_t>(k)];
    EXPECT_EQ(read(last_character(entry), -1, width, true), std::vector<TextLine>{entry}) << k;
  }
  // Without wrapping each line gives a single entry, whatever its length.
  EXPECT_EQ(texts(forward_all(width, false)).size(), 6u);
}

TEST_F(LineReaderTest, BackwardStopsAtTheFirstLineAndCountZeroReadsNothing) {
  file_with("one\r\ntwo\r\nthree\r\n");
  // Byte 7 is the last letter of "two", so that line comes back whole, and only two of the ten
  // entries asked for exist.
  EXPECT_EQ(texts(read(7, -10)), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(read(7, 0).empty());
  // Position -1 stands for an empty first line, as in the "\r\n" case above. Here the file starts
  // with "one", so there is nothing to give.
  EXPECT_TRUE(read(-1, -3).empty());
  EXPECT_TRUE(read(-2, -3).empty());
  // An empty line's last character is the last byte of the line end before it.
  EXPECT_EQ(read(4, -1), (std::vector<TextLine>{{5, ""}}));
}

TEST_F(LineReaderTest, TheLineStartIsFoundAcrossBuffersAndCached) {
  // The y line starts at 3 and runs to byte 50002, the lone CR stands at 50003 and z at 50004.
  std::string bytes = "x\r\n" + std::string(50000, 'y') + "\rz";
  file_with(bytes);
  LineStartCache cache;
  LineReader reader(*file, 80, true, cache);
  EXPECT_EQ(reader.line_start(40000), 3u);
  EXPECT_EQ(cache.start, 3);
  EXPECT_EQ(cache.position, 40000);
  EXPECT_EQ(reader.line_start(50004), 50004u);
  EXPECT_EQ(reader.line_start(0), 0u);
  EXPECT_EQ(reader.line_start(1), 2u);  // a line end's own position: the line after it
  // A position inside the cached range takes the cached start without reading.
  cache = {7, 100};
  // Byte 50 belongs to the line that starts at 3, so the answer 7 can only come from the cache.
  EXPECT_EQ(reader.line_start(50), 7u);
}

/// A file of generated lines that is never written to disk, counting what it is asked for.
class GeneratedFile : public xb::os::File {
 public:
  explicit GeneratedFile(std::uint64_t size) : size_(size) {}
  static char byte_at(std::uint64_t offset) {
    const std::uint64_t in_line = offset % kLineLength;
    if (in_line == kLineLength - 2) return '\r';
    if (in_line == kLineLength - 1) return '\n';
    return static_cast<char>('0' + (offset / kLineLength) % 10);
  }
  std::ptrdiff_t read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    largest_read = std::max(largest_read, size);
    // The offset is compared first because size_ - offset is unsigned and would wrap past the end.
    // A read across the end gives the bytes that remain, and one beyond it gives 0.
    const std::size_t count =
        offset >= size_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
    char* out = static_cast<char*>(buffer);
    for (std::size_t i = 0; i < count; ++i) out[i] = byte_at(offset + i);
    bytes_read += count;
    return static_cast<std::ptrdiff_t>(count);
  }
  // Writing, truncating and locking all answer failure, so the walk cannot depend on any of them
  // succeeding.
  bool write_at(std::uint64_t, const void*, std::size_t) override { return false; }
  std::int64_t size() override { return static_cast<std::int64_t>(size_); }
  bool truncate(std::uint64_t) override { return false; }
  bool sync() override { return true; }
  bool lock(std::uint64_t, std::uint64_t, xb::os::LockKind) override { return false; }
  bool unlock(std::uint64_t, std::uint64_t) override { return false; }
  int last_error() const override { return 0; }

  static constexpr std::uint64_t kLineLength = 64;
  std::size_t largest_read = 0;
  std::uint64_t bytes_read = 0;

 private:
  std::uint64_t size_;
};

TEST(LineReaderSize, AWalkThroughALargeFileReadsItOnceInBoundedPieces) {
  xb::Runtime runtime;
  constexpr std::uint64_t kLines = 1'000'000;
  GeneratedFile file(kLines * GeneratedFile::kLineLength);
  LineStartCache cache;
  LineReader reader(file, 120, false, cache);
  std::uint64_t count = 0;
  LineSpan last;
  ASSERT_TRUE(reader.forward(0, [&](const LineSpan& span) {
    ++count;
    last = span;
    return true;
  }));
  EXPECT_EQ(count, kLines);
  EXPECT_EQ(last.offset, (kLines - 1) * GeneratedFile::kLineLength);
  EXPECT_LE(file.largest_read, 1024u * 1024u);
  // One extra buffer of 1 MiB is allowed over the file's size, far too little for a second pass
  // over the content.
  EXPECT_LE(file.bytes_read, file.size() + 1024u * 1024u);
  // The last page read backward from there costs one small read.
  const std::uint64_t before = file.bytes_read;
  const auto page = reader.read(static_cast<std::int64_t>(last.offset + last.length) - 1, -23).value();
  ASSERT_EQ(page.size(), 23u);
  // The last line has number 999999, so its digit is 9.
  EXPECT_EQ(page.back().text, std::string(62, static_cast<char>('0' + (kLines - 1) % 10)));
  // The page covers 23 * 64 = 1472 bytes; the bound shows that the reader does not go back through
  // the whole file.
  EXPECT_LE(file.bytes_read - before, 2u * 1024u * 1024u);
}

/// READLN through the function table, on a reading state with an open handle.
class ReadlnTest : public LineReaderTest {
 protected:
  ReadlnTest() : console(xb::use_test_console()) {}

  int open(const std::string& bytes) {
    folder.write("read.txt", bytes);
    return xb::FOPEN(xb::TextOrEmpty{folder.file("read.txt")}, xb::OrEmpty<int>{xb::fopen_mode::Read});
  }
  static ReadingState state_of(int handle, int width, bool wrap) {
    ReadingState state;
    state.handle() = handle;
    state.maximum_width() = width;
    state.chunk_size() = kLineChunkSize;
    state.wrap() = wrap;
    state.clear_line_start_cache();
    return state;
  }
  static Value call(std::string_view name, std::vector<Value> args) { return xb::call_function(name, std::move(args)); }
  static std::vector<TextLine> readln(const ReadingState& state, int count, bool& failed) {
    // READLN reports failure through its fourth argument, passed by reference. A cell that is left
    // without a logical value counts as success.
    xb::Cell cell = std::make_shared<Value>();
    const Value result = call("READLN", {state.value(), count, false, Value::reference(cell)});
    failed = cell->is_logical() && cell->logical();
    return lines_of(result);
  }
  static void seek(int handle, long long offset) {
    xb::FSEEK(xb::OrEmpty<int>{handle}, xb::OrEmpty<long long>{offset}, xb::OrEmpty<int>{xb::fseek_origin::Begin});
  }

  xb::TestConsole& console;
};

TEST_F(ReadlnTest, ReadsFromTheHandlesPositionBothWays) {
  const int handle = open("alpha\r\nbeta\r\ngamma\r\n");
  const ReadingState state = state_of(handle, 3, true);
  bool failed = true;
  seek(handle, 7);
  // Width 3 splits "beta", which starts at 7, into "bet" at 7 and "a" at 10.
  EXPECT_EQ(readln(state, 2, failed), (std::vector<TextLine>{{7, "bet"}, {10, "a"}}));
  EXPECT_FALSE(failed);
  seek(handle, 10);
  // Reading backward keeps the same pieces: "alpha" was split at 3, so "ha" comes first, not the
  // three letters nearest its end.
  EXPECT_EQ(readln(state, -3, failed), (std::vector<TextLine>{{3, "ha"}, {7, "bet"}, {10, "a"}}));
  EXPECT_FALSE(failed);
  EXPECT_TRUE(readln(state, 0, failed).empty());
  EXPECT_FALSE(failed);
  // A missing count reads one entry.
  seek(handle, 0);
  EXPECT_EQ(lines_of(call("READLN", {state.value(), Value(), false})).size(), 1u);
}

TEST_F(ReadlnTest, AHandleThatIsNotOpenFailsWithTheFileMessage) {
  // Batch mode hands the messages to a block instead of the screen.
  runtime.variables.declare_public("ApelBat", true);
  std::vector<std::string> messages;
  call("Q_SETBAT", {Value(), Value(), xb::make_block([&](xb::Args args) {
                      messages.push_back(args[0].text());
                      return Value();
                    })});
  for (int handle : {0, -1, 999}) {
    const ReadingState state = state_of(handle, 80, false);
    bool failed = false;
    EXPECT_TRUE(readln(state, 5, failed).empty());
    EXPECT_TRUE(failed) << handle;
  }
  // One message for each of the three handles. A bare state carries no file name, so the dots
  // follow the colon directly.
  EXPECT_EQ(messages, std::vector<std::string>(3, "Eroare fisier: ..."));
  // In a window the name comes from its item.
  Window window;
  window.items() = Value("file:jurnal.txt");
  window.kind_data() = state_of(0, 80, false).value();
  // READLN takes a window in place of a state and finds the state in its kind data; the "file:"
  // before the item's name does not appear in the message.
  call("READLN", {window.value(), 1});
  EXPECT_EQ(messages.back(), "Eroare fisier: jurnal.txt ...");
}

TEST_F(ReadlnTest, TheLineStartIsKeptInTheStateAndThePositionStays) {
  const int handle = open("ab\r\ncdef\r\n");
  const ReadingState state = state_of(handle, 80, false);
  seek(handle, 1);
  // state.value() shares its data with `state`, so the cache filled by the call can be read back
  // below. Byte 6 is the e of "cdef", whose line starts at 4.
  call("SEARCH_PREVSEP", {state.value(), 6});
  EXPECT_EQ(state.cached_line_start().get(), 4);
  EXPECT_EQ(state.cached_position().get(), 6);
  // A seek of 0 from the current position only reports it: still 1, as set before the search.
  EXPECT_EQ(xb::FSEEK(xb::OrEmpty<int>{handle}, xb::OrEmpty<long long>{0}, xb::OrEmpty<int>{xb::fseek_origin::Current}),
            1);
}

}  // namespace
}  // namespace qkit
