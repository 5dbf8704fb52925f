// The line reader: line entries {byte offset, text} of a text file, read forward or backward
// from any byte position, so that a file of any size is shown or printed while only a
// screenful or a block of lines is held.
//
// CR, LF and CR LF end lines, mixed in one file. A line longer than the maximum width is cut
// there (cut mode) or split into pieces of that width counted from the line start (wrap
// mode). Reading backward gives exactly the entries that reading forward gives. A tab is one
// blank, so an entry has one character a byte: its character p stands at offset + p - 1.
//
// Positions: to read forward from a line, start at its offset; to read backward so that a
// line is the last entry, start at its last character (offset + length - 1, which for an
// empty line is the last byte of the line end before it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/values/record.hpp"

namespace xb::os {
class File;
}

namespace qkit {

/// The chunk size that reading states record, for the scripts that read the slot. The reader
/// itself reads in larger pieces; its entries do not depend on the size.
inline constexpr int kLineChunkSize = 2048;
/// The prefix of a viewer's item that names its file (compared without regard to case).
inline constexpr std::string_view kFileItemPrefix = "FILE:";
/// The message of a failed read, followed by the file name.
inline constexpr std::string_view kFileErrorMessage = "Eroare fisier: ";

/// A line entry as scripts see it: {offset, text}.
class LineEntry : public xb::Record<2> {
 public:
  using Record::Record;
  xb::Slot<double> offset() const { return xb::Slot<double>(at(1)); }
  xb::Slot<std::string> text() const { return xb::Slot<std::string>(at(2)); }
};

/// The slots of a record that the reader works on: a text view's state, or the print read
/// state of text printing. The other slots belong to the owner.
class ReadingState : public xb::Record<24> {
 public:
  using Record::Record;
  /// An open file handle; one that is not positive makes every read fail.
  xb::Slot<std::optional<int>> handle() const { return xb::Slot<std::optional<int>>(at(2)); }
  xb::Slot<int> maximum_width() const { return xb::Slot<int>(at(6)); }
  xb::Slot<int> chunk_size() const { return xb::Slot<int>(at(7)); }
  /// The line-start cache: the start of the line that holds a position, and the position.
  xb::Slot<std::optional<double>> cached_line_start() const { return xb::Slot<std::optional<double>>(at(22)); }
  xb::Slot<std::optional<double>> cached_position() const { return xb::Slot<std::optional<double>>(at(23)); }
  /// True splits long lines into pieces, false cuts them.
  xb::Slot<bool> wrap() const { return xb::Slot<bool>(at(24)); }

  /// Empties the line-start cache (-1/-1), as after opening the file again.
  void clear_line_start_cache() const;
};

/// The bytes of the file that one entry shows.
struct LineSpan {
  std::uint64_t offset = 0;
  std::size_t length = 0;
};

/// An entry in C++: its offset and its text.
struct TextLine {
  std::uint64_t offset = 0;
  std::string text;

  bool operator==(const TextLine&) const = default;
};

/// Where the line that holds a position starts, remembered for the next question about the
/// same line (the pieces of one long line read backward one after another). -1 when empty.
struct LineStartCache {
  std::int64_t start = -1;
  std::int64_t position = -1;
};

/// One reading session over an open file. It buffers in growing pieces (small for a page,
/// large for a walk through the whole file) and never holds more than one buffer.
class LineReader {
 public:
  /// Receives each entry; answers false when it has enough.
  using Visit = std::function<bool(const LineSpan&)>;

  LineReader(xb::os::File& file, int maximum_width, bool wrap, LineStartCache& cache);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Visits the entries from `start` (a line's or piece's offset) to the end of the file. A
  /// file that ends with a line end has no empty last entry. False after a read error.
  bool forward(std::uint64_t start, const Visit& visit);
  /// Visits the entries that end at or before byte `last`, the last one first, down to the
  /// file's first line. From -1 that is the empty first line of a file that begins with a
  /// line end, else nothing. False after a read error.
  bool backward(std::int64_t last, const Visit& visit);
  /// The offset of the first byte of the line that holds `position`: one past the last line
  /// end at or before it, or 0. Uses and renews the cache. CR and LF both end a line here on
  /// both systems, as in forward reading, so that the pieces of a long line fall at the same
  /// places whichever way the file is read.
  std::optional<std::uint64_t> line_start(std::uint64_t position);
  /// The text of an entry, each tab as one blank.
  std::optional<std::string> text(const LineSpan& span);

  /// Up to `count` entries: forward from `position` when count > 0, backward ending at
  /// `position` when count < 0 (in file order). Nothing after a read error.
  std::optional<std::vector<TextLine>> read(std::int64_t position, int count);

  /// The file's size when the reading began.
  std::uint64_t size() const;

 private:
  class Buffer;

  std::optional<std::uint64_t> next_line_end(std::uint64_t from);
  std::optional<std::int64_t> previous_line_end(std::int64_t from);
  std::optional<std::size_t> line_end_length(std::uint64_t end);
  bool visit_pieces_forward(std::uint64_t start, std::uint64_t length, const Visit& visit) const;
  bool visit_pieces_backward(std::uint64_t start, std::uint64_t length, const Visit& visit) const;

  std::unique_ptr<Buffer> buffer_;
  std::uint64_t width_;
  bool wrap_;
  LineStartCache& cache_;
  bool stopped_ = false;
};

/// The file name in a viewer's item (a text, or a list whose first element is the text):
/// what follows "FILE:"; nothing when the item names no file.
std::optional<std::string> file_of_item(const xb::Value& items);

/// Reads entries on a reading state from its handle's current position: count > 0 forward,
/// count < 0 backward, 0 none. A failure shows "Eroare fisier: " and `name` and gives nothing.
std::optional<std::vector<TextLine>> read_entries(const ReadingState& state, int count, const std::string& name);

/// The same from a given position instead of the handle's.
std::optional<std::vector<TextLine>> read_entries_at(const ReadingState& state, std::int64_t position, int count,
                                                     const std::string& name);

/// A line reader on a reading state's open file; the line-start cache goes back into the
/// state at the end.
class StateReader {
 public:
  explicit StateReader(const ReadingState& state);
  ~StateReader();
  StateReader(const StateReader&) = delete;
  StateReader& operator=(const StateReader&) = delete;
  /// Null when the state's handle is not open.
  LineReader* get() { return reader_.get(); }

 private:
  ReadingState state_;
  LineStartCache cache_;
  std::unique_ptr<LineReader> reader_;
};

/// Shows "Eroare fisier: " and the name, waiting for a key.
void show_file_error(const std::string& name);

/// The entries as scripts hold them: a list of {offset, text}.
xb::Value entry_list(const std::vector<TextLine>& lines);
/// An entry list back in C++ (elements that are no entries are skipped).
std::vector<TextLine> lines_of(const xb::Value& entries);

/// Line entries from the owner's file position: forward for a count above 0, backward for
/// one below, none for 0; a missing count is 1. The owner is a text view window, or with
/// `in_window` false a reading state. `failed` becomes true after a failure, false after a
/// normal read.
xb::Value READLN(xb::ArrayPtr owner, xb::Opt<int> count, xb::Opt<bool> in_window, xb::Out<bool> failed);
/// Sets the state's slot 22 to the start of the line that holds the position; the file
/// position stays where it was.
void SEARCH_PREVSEP(xb::ArrayPtr state, double position);

void register_line_reader(xb::FunctionTable& table);

}  // namespace qkit
