/*
 * Reads lines of a text file forwards or backwards from a byte offset, without loading the whole
 * file. LineReader finds line ends through one sliding buffer, cuts long lines into pieces of the
 * window's width and hands each piece to a visitor, which says when to stop. StateReader ties such
 * a reader to a window's reading state: it takes the cached line start from the state and writes
 * it back when it is destroyed. A failed read travels up as an empty optional or false, and
 * read_entries_at turns it into a message.
 */
#include "viewers/line_reader.hpp"

#include <algorithm>
#include <memory>

#include "runtime/library/files.hpp"
#include "runtime/os/file.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/window.hpp"

namespace qkit {

namespace {

// The buffer starts small, so that a page costs one small read, and doubles on every refill
// up to its largest size, so that a walk through the whole file reads in large pieces.
constexpr std::size_t kFirstFill = 8 * 1024;
constexpr std::size_t kLargestFill = 1024 * 1024;

// Marks an unset cache: line_start accepts a cached start only from 0 upwards.
constexpr double kNoCache = -1;
constexpr double kWaitForKey = 0;

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// A window on the file: the bytes from start() to end(), read in one piece.
class LineReader::Buffer {
 public:
  // The size is taken once, here. A negative size means failure and leaves an empty file, so loops
  // bounded by size() do not run.
  explicit Buffer(xb::os::File& file) : file_(file) {
    const std::int64_t size = file.size();
    failed_ = size < 0;
    size_ = size < 0 ? 0 : static_cast<std::uint64_t>(size);
  }

  xb::os::File& file() const { return file_; }
  bool failed() const { return failed_; }
  /// The file's size; smaller than at the start when the file got shorter meanwhile.
  std::uint64_t size() const { return size_; }
  std::uint64_t start() const { return start_; }
  std::uint64_t end() const { return start_ + length_; }
  // The range is half open, so an empty buffer covers nothing.
  bool covers(std::uint64_t offset) const { return offset >= start_ && offset < end(); }
  // The offset must be covered, and the pointer lasts only until the next fill, which may replace
  // the bytes or the whole allocation.
  const char* at(std::uint64_t offset) const { return bytes_.get() + (offset - start_); }
  const char* data_end() const { return bytes_.get() + length_; }
  std::uint64_t offset_of(const char* p) const { return start_ + static_cast<std::uint64_t>(p - bytes_.get()); }

  /// Holds the byte at `offset` and as many after it as one fill reads.
  bool fill_from(std::uint64_t offset) {
    // False has two causes that callers tell apart with failed(): the read went wrong, or the file
    // now ends before the offset.
    if (covers(offset)) return true;
    return load(offset, next_fill()) && covers(offset);
  }
  /// Holds the byte at `offset` and as many before it as one fill reads.
  bool fill_until(std::uint64_t offset) {
    if (covers(offset)) return true;
    const std::uint64_t wanted = next_fill();
    // The fill ends exactly at the offset. For offset 100000 and a fill of 8192 it starts at
    // 91809; for offset 100 it starts at 0 and takes 101 bytes, which also keeps the unsigned
    // subtraction from wrapping.
    const std::uint64_t from = offset + 1 > wanted ? offset + 1 - wanted : 0;
    return load(from, offset + 1 - from) && covers(offset);
  }

 private:
  // The sizes run 8 KiB, 16 KiB and so on; the eighth fill is the first of 1 MiB, and the size
  // stays there for this buffer's life.
  std::size_t next_fill() {
    const std::size_t fill = next_fill_;
    next_fill_ = std::min(next_fill_ * 2, kLargestFill);
    return fill;
  }

  // The request is cut to the known size, and a start at or past the end gives an empty buffer,
  // not an error. Once a read has failed, further loads fail without touching the file.
  bool load(std::uint64_t from, std::uint64_t wanted) {
    if (failed_) return false;
    const std::size_t length = static_cast<std::size_t>(std::min(wanted, from < size_ ? size_ - from : 0));
    // The old bytes need not be copied, because a load replaces the whole window.
    if (length > capacity_) {
      bytes_ = std::make_unique<char[]>(length);
      capacity_ = length;
    }
    const std::ptrdiff_t read = length == 0 ? 0 : file_.read_at(from, bytes_.get(), length);
    if (read < 0) {
      failed_ = true;
      return false;
    }
    start_ = from;
    length_ = static_cast<std::size_t>(read);
    // A short read means the file ends earlier than first measured. Asking for 8192 bytes at 0 and
    // getting 5000 sets the size to 5000, so that the scanning loops end there instead of asking
    // again.
    if (length_ < length) size_ = from + length_;
    return true;
  }

  xb::os::File& file_;
  std::uint64_t size_ = 0;
  bool failed_ = false;
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::uint64_t start_ = 0;
  std::size_t length_ = 0;
  std::size_t next_fill_ = kFirstFill;
};

// The cached start describes the bytes as they were read, so it must be dropped once those bytes
// may have changed.
void ReadingState::clear_line_start_cache() const {
  cached_line_start() = kNoCache;
  cached_position() = kNoCache;
}

// A width below 1 is raised to 1, because the wrapping code steps and divides by it and zero would
// never advance. The file and the cache must outlive the reader, which updates the cache in place.
LineReader::LineReader(xb::os::File& file, int maximum_width, bool wrap, LineStartCache& cache)
    : buffer_(std::make_unique<Buffer>(file)),
      width_(static_cast<std::uint64_t>(std::max(maximum_width, 1))),
      wrap_(wrap),
      cache_(cache) {}

// Defined here because destroying the unique_ptr needs the complete Buffer, which this source file
// alone defines.
LineReader::~LineReader() = default;

std::uint64_t LineReader::size() const { return buffer_->size(); }

// Gives the offset of the first CR or LF at or after `from`, or the file's size when the last line
// has no end. Empty means a failed read.
std::optional<std::uint64_t> LineReader::next_line_end(std::uint64_t from) {
  std::uint64_t position = from;
  while (position < buffer_->size()) {
    // If the file got shorter, its new size serves as the end of the line.
    if (!buffer_->fill_from(position)) return buffer_->failed() ? std::nullopt : std::optional(buffer_->size());
    const char* end = buffer_->data_end();
    for (const char* p = buffer_->at(position); p != end; ++p)
      if (is_line_end(*p)) return buffer_->offset_of(p);
    position = buffer_->end();
  }
  return buffer_->size();
}

// The byte at `from` is included in the search. The result is -1 when no line end precedes it, so
// adding 1 gives the line's start in both cases, 0 for the first line; this is why the offsets are
// signed.
std::optional<std::int64_t> LineReader::previous_line_end(std::int64_t from) {
  std::int64_t position = from;
  while (position >= 0) {
    if (!buffer_->fill_until(static_cast<std::uint64_t>(position))) return std::nullopt;
    const char* first = buffer_->at(buffer_->start());
    for (const char* p = buffer_->at(static_cast<std::uint64_t>(position));; --p) {
      if (is_line_end(*p)) return static_cast<std::int64_t>(buffer_->offset_of(p));
      // The test for the first byte comes before the step back, so the pointer never leaves the
      // buffer.
      if (p == first) break;
    }
    position = static_cast<std::int64_t>(buffer_->start()) - 1;
  }
  return -1;
}

// A CR directly followed by LF is one end of two bytes; any other CR or LF is one byte.
std::optional<std::size_t> LineReader::line_end_length(std::uint64_t end) {
  // The buffer must already cover `end`, as it does after next_line_end. The CR is tested before
  // the refill below, since that may drop it when it was the buffer's last byte.
  if (*buffer_->at(end) != '\r' || end + 1 >= buffer_->size()) return 1;
  if (!buffer_->fill_from(end + 1)) return buffer_->failed() ? std::nullopt : std::optional<std::size_t>(1);
  return *buffer_->at(end + 1) == '\n' ? 2 : 1;
}

// With a width of 80, a line of 200 bytes gives pieces at 0, 80 and 160, the last 40 long. Without
// wrapping only the first 80 bytes are shown. An empty line still gives one empty piece, so that
// it takes a row. False means the visitor wants no more.
bool LineReader::visit_pieces_forward(std::uint64_t start, std::uint64_t length, const Visit& visit) const {
  if (length <= width_) return visit({start, static_cast<std::size_t>(length)});
  if (!wrap_) return visit({start, static_cast<std::size_t>(width_)});
  for (std::uint64_t done = 0; done < length; done += width_)
    if (!visit({start + done, static_cast<std::size_t>(std::min(width_, length - done))})) return false;
  return true;
}

// The pieces of a line lie on multiples of the width from its start, whichever way it is
// read: the last piece holds what is left over.
bool LineReader::visit_pieces_backward(std::uint64_t start, std::uint64_t length, const Visit& visit) const {
  if (length <= width_) return visit({start, static_cast<std::size_t>(length)});
  if (!wrap_) return visit({start, static_cast<std::size_t>(width_)});
  const std::uint64_t rest = length % width_;
  // For 200 bytes at width 80 the first piece visited is the 40 bytes at 160. For 160 bytes the
  // remainder is 0 and a full piece at 80 is taken, not an empty one at 160.
  std::uint64_t piece_length = rest == 0 ? width_ : rest;
  std::uint64_t piece = start + length - piece_length;
  while (true) {
    if (!visit({piece, static_cast<std::size_t>(piece_length)})) return false;
    if (piece == start) return true;
    piece -= width_;
    piece_length = width_;
  }
}

// False is kept for a failed read; a visitor that has enough is a normal end and gives true. A
// line end that closes the file starts no further line, so "a" followed by LF is one line.
bool LineReader::forward(std::uint64_t start, const Visit& visit) {
  std::uint64_t position = start;
  while (position < buffer_->size()) {
    const auto end = next_line_end(position);
    if (!end) return false;
    if (!visit_pieces_forward(position, *end - position, visit)) return true;
    if (*end >= buffer_->size()) break;
    const auto end_length = line_end_length(*end);
    if (!end_length) return false;
    position = *end + *end_length;
  }
  return true;
}

// `last` is the last character of the line to begin with, not the start of the line after it.
// Pieces reach the visitor from the bottom up.
bool LineReader::backward(std::int64_t last, const Visit& visit) {
  if (buffer_->size() == 0 || last < -1) return !buffer_->failed();
  // The last character of an empty first line stands just before the file.
  if (last == -1) {
    if (!buffer_->fill_from(0)) return false;
    if (is_line_end(*buffer_->at(0))) visit({0, 0});
    return true;
  }
  // A position past the end is drawn back to the last byte.
  std::int64_t line_last = std::min(last, static_cast<std::int64_t>(buffer_->size()) - 1);
  while (true) {
    // When line_last is itself a line end, the start comes out one past it and the length is 0, an
    // empty line. In "a", LF, LF, "b", going back from "b" reaches offset 1, which gives the empty
    // line at offset 2.
    const auto start = line_start(static_cast<std::uint64_t>(line_last));
    if (!start) return false;
    const std::uint64_t length = static_cast<std::uint64_t>(line_last + 1) - *start;
    if (!visit_pieces_backward(*start, length, visit)) return true;
    if (*start == 0) return true;
    // Step over the line end before this line: CR LF when an LF follows a CR.
    std::int64_t end = static_cast<std::int64_t>(*start) - 1;
    if (!buffer_->fill_until(static_cast<std::uint64_t>(end))) return false;
    if (end > 0 && *buffer_->at(static_cast<std::uint64_t>(end)) == '\n') {
      if (!buffer_->fill_until(static_cast<std::uint64_t>(end - 1))) return false;
      // Without this step the CR of a pair would be taken for an end of its own and show an extra
      // empty line.
      if (*buffer_->at(static_cast<std::uint64_t>(end - 1)) == '\r') --end;
    }
    line_last = end - 1;
    // A line end at the very start of the file makes an empty first line.
    if (line_last < 0) {
      visit({0, 0});
      return true;
    }
  }
}

std::optional<std::uint64_t> LineReader::line_start(std::uint64_t position) {
  const auto wanted = static_cast<std::int64_t>(position);
  // The cache says that no line end lies between start and position. With a line start of 1000
  // found from 5000, a query for 3000 is answered without reading, which spares long lines a new
  // search for every screen row.
  if (cache_.start >= 0 && cache_.start <= wanted && wanted <= cache_.position)
    return static_cast<std::uint64_t>(cache_.start);
  const auto end = previous_line_end(wanted);
  if (!end) return std::nullopt;
  // Stored only after a successful search, so a failed read leaves the previous entry in force.
  cache_ = {*end + 1, wanted};
  return static_cast<std::uint64_t>(*end + 1);
}

std::optional<std::string> LineReader::text(const LineSpan& span) {
  std::string text(span.length, ' ');
  if (span.length == 0) return text;
  const std::uint64_t last = span.offset + span.length - 1;
  // The buffer is one unbroken range, so covering both ends covers the span. Otherwise the bytes
  // are read directly, which leaves the buffer and its growth as they are.
  if (buffer_->covers(span.offset) && buffer_->covers(last)) {
    std::copy(buffer_->at(span.offset), buffer_->at(last) + 1, text.begin());
  } else {
    const std::ptrdiff_t read = buffer_->file().read_at(span.offset, text.data(), span.length);
    // A partial read counts as a failure, so blanks from the initial fill do not pass for file
    // text.
    if (read != static_cast<std::ptrdiff_t>(span.length)) return std::nullopt;
  }
  // A tab becomes exactly one blank here, so each column still stands for one byte of the file.
  std::replace(text.begin(), text.end(), '\t', ' ');
  return text;
}

// A positive count reads on from the position, a negative one reads back from it, and the lines
// come out in file order both ways. Fewer lines than asked means the file's edge was reached; an
// empty optional means a failure.
std::optional<std::vector<TextLine>> LineReader::read(std::int64_t position, int count) {
  std::vector<TextLine> lines;
  if (count == 0) return lines;
  // Negating after the conversion to unsigned also works for the smallest int, which has no
  // positive counterpart.
  const std::uint64_t wanted = count > 0 ? static_cast<std::uint64_t>(count) : 0 - static_cast<std::uint64_t>(count);
  std::vector<LineSpan> spans;
  // The spans are collected first and their texts fetched afterwards, so the search for line ends
  // is not mixed with reading texts.
  const Visit collect = [&](const LineSpan& span) {
    spans.push_back(span);
    return spans.size() < wanted;
  };
  const bool read = count > 0 ? forward(static_cast<std::uint64_t>(std::max<std::int64_t>(position, 0)), collect)
                              : backward(position, collect);
  if (!read) return std::nullopt;
  if (count < 0) std::reverse(spans.begin(), spans.end());
  lines.reserve(spans.size());
  for (const LineSpan& span : spans) {
    auto text_of_span = text(span);
    if (!text_of_span) return std::nullopt;
    lines.push_back({span.offset, std::move(*text_of_span)});
  }
  return lines;
}

// Accepts the item itself or the first of a list. The prefix is matched without regard to case,
// and the rest of the text is returned unchanged as the file name.
std::optional<std::string> file_of_item(const xb::Value& items) {
  const xb::Value& item = items.is_array() && !items.items().empty() ? items.items().front() : items;
  if (!item.is_text()) return std::nullopt;
  const std::string& text = item.text();
  if (text.size() < kFileItemPrefix.size() ||
      xb::ascii_upper(text.substr(0, kFileItemPrefix.size())) != kFileItemPrefix)
    return std::nullopt;
  return text.substr(kFileItemPrefix.size());
}

namespace {

// The state keeps the offsets as numbers of type double; unset ones become -1, which line_start
// treats as no cache.
LineStartCache cache_of(const ReadingState& state) {
  return {static_cast<std::int64_t>(state.cached_line_start().get().value_or(kNoCache)),
          static_cast<std::int64_t>(state.cached_position().get().value_or(kNoCache))};
}

void keep_cache(const ReadingState& state, const LineStartCache& cache) {
  state.cached_line_start() = static_cast<double>(cache.start);
  state.cached_position() = static_cast<double>(cache.position);
}

std::int64_t current_position(int handle) {
  // A seek by 0 from the current place reports the position without moving it.
  return xb::FSEEK(xb::OrEmpty<int>{handle}, xb::OrEmpty<long long>{0}, xb::OrEmpty<int>{xb::fseek_origin::Current});
}

/// The file of a state's handle, when it is open.
xb::os::File* file_of(const ReadingState& state) {
  const std::optional<int> handle = state.handle();
  if (!handle || *handle <= 0) return nullptr;
  return xb::handle_file(*handle);
}

}  // namespace

StateReader::StateReader(const ReadingState& state) : state_(state), cache_(cache_of(state)) {
  // With no open file the reader stays null, and callers must test get() before use.
  if (xb::os::File* file = file_of(state))
    reader_ = std::make_unique<LineReader>(*file, state.maximum_width(), state.wrap(), cache_);
}

// The cache returns to the state only here, so the state is out of date while the reader lives.
StateReader::~StateReader() {
  if (reader_) keep_cache(state_, cache_);
}

void show_file_error(const std::string& name) {
  Q_MESERR(xb::TextOrEmpty{std::string(kFileErrorMessage) + name}, kWaitForKey);
}

std::optional<std::vector<TextLine>> read_entries_at(const ReadingState& state, std::int64_t position, int count,
                                                     const std::string& name) {
  std::optional<std::vector<TextLine>> lines;
  {
    // The inner block ends the reader before the message below, so the state already has its cache
    // back when the user is asked for a key.
    StateReader reader(state);
    if (reader.get() != nullptr) lines = reader.get()->read(position, count);
  }
  if (!lines) show_file_error(name);
  return lines;
}

std::optional<std::vector<TextLine>> read_entries(const ReadingState& state, int count, const std::string& name) {
  const std::optional<int> handle = state.handle();
  // Without an open handle the position is irrelevant: 0 is passed, and the call below reports the
  // error.
  return read_entries_at(state, handle && *handle > 0 ? current_position(*handle) : 0, count, name);
}

xb::Value entry_list(const std::vector<TextLine>& lines) {
  std::vector<xb::Value> entries;
  entries.reserve(lines.size());
  for (const TextLine& line : lines)
    entries.push_back(xb::Value::array({xb::Value(static_cast<long long>(line.offset)), xb::Value(line.text)}));
  return xb::Value::array(std::move(entries));
}

// The reverse of entry_list. Entries that are not arrays or have too few slots are skipped, so the
// result can be shorter than the input; a negative offset becomes 0.
std::vector<TextLine> lines_of(const xb::Value& entries) {
  std::vector<TextLine> lines;
  if (!entries.is_array()) return lines;
  for (const xb::Value& entry : entries.items()) {
    if (!entry.is_array() || entry.items().size() < LineEntry::slots) continue;
    const LineEntry view(entry.array_ptr());
    lines.push_back({static_cast<std::uint64_t>(std::max(view.offset().get(), 0.0)), view.text()});
  }
  return lines;
}

// By default one line is read and the owner is a window, whose kind data holds the reading state.
// With in_window false the owner is the state itself, and the name for messages comes from the
// open file.
xb::Value READLN(xb::ArrayPtr owner, xb::Opt<int> count, xb::Opt<bool> in_window, xb::Out<bool> failed) {
  std::optional<ReadingState> state;
  std::string name;
  if (in_window.value_or(true)) {
    const Window window(owner);
    if (window.kind_data().get().is_array()) state.emplace(window.kind_data().get().array_ptr());
    name = file_of_item(window.items()).value_or("");
  } else {
    state.emplace(owner);
    if (xb::os::File* file = file_of(*state)) name = file->path();
  }
  std::optional<std::vector<TextLine>> lines;
  if (state) {
    lines = read_entries(*state, count.value_or(1), name);
  } else {
    show_file_error(name);
  }
  // An empty list alone does not tell the end of the file from an error, so callers need this
  // flag.
  failed = !lines.has_value();
  return entry_list(lines.value_or(std::vector<TextLine>{}));
}

// Finds the line start for a position ahead of time and leaves it in the state, so that a later
// backward read can begin from the cache. A closed file or a negative position is passed over
// silently.
void SEARCH_PREVSEP(xb::ArrayPtr state_array, double position) {
  const ReadingState state(std::move(state_array));
  xb::os::File* file = file_of(state);
  if (file == nullptr || position < 0) return;
  LineStartCache cache = cache_of(state);
  LineReader reader(*file, state.maximum_width(), state.wrap(), cache);
  // After a failed search the state keeps the cache it had.
  if (reader.line_start(static_cast<std::uint64_t>(position))) keep_cache(state, cache);
}

void register_line_reader(xb::FunctionTable& table) {
  table.add<READLN>("READLN");
  table.add<SEARCH_PREVSEP>("SEARCH_PREVSEP");
}

XB_MODULE(register_line_reader);

}  // namespace qkit
