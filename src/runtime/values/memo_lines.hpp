// Breaking a memo text into the lines of a given width, as the memo-line functions see it.
//
// A hard line end is CR LF, or a lone LF (the Linux form). A soft line break (the byte 0x8D
// followed by LF, left by the editor where it wrapped) is ignored, so the text wraps anew at
// the width asked for. Tabs expand to the next multiple of the tab size. With word wrap, a
// line longer than the width breaks after the last blank that fits and a word longer than
// the width is cut at the width; without it, every line is cut at the width. A blank that
// falls just past the width belongs to the break and starts no line.
//
// A LineReader walks the text once: each line gives its offset, so a caller that takes one
// line after another never reads a byte twice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xb {

inline constexpr char kSoftReturn = '\x8D';  ///< first byte of a soft line break

struct LineLayout {
  static constexpr int kDefaultWidth = 79;
  static constexpr int kDefaultTab = 4;
  int width = kDefaultWidth;  ///< columns; at least 1
  int tab = kDefaultTab;      ///< tab size; held between 1 and width - 1 where the width allows
  bool wrap = true;

  /// The layout with the width and tab size held within their bounds.
  LineLayout normalised() const;
};

struct MemoLine {
  std::size_t begin = 0;  ///< byte offset of the line's first character
  std::size_t next = 0;   ///< byte offset where the following line begins
  std::string text;       ///< the line with tabs expanded, not padded
};

class LineReader {
 public:
  /// Reads `text`, which must outlive the reader, from the byte offset `start`.
  LineReader(std::string_view text, LineLayout layout, std::size_t start = 0);
  LineReader(std::string&& text, LineLayout layout, std::size_t start = 0) = delete;

  /// Whether no line is left.
  bool at_end() const { return position_ >= text_.size(); }
  /// The offset of the next line.
  std::size_t position() const { return position_; }
  /// Reads the next line; at the end, an empty line at the end of the text.
  MemoLine next();
  /// Passes over the next line without building its text.
  void skip();

 private:
  std::size_t read(std::string* out);
  void skip_soft_returns();

  std::string_view text_;
  LineLayout layout_;
  std::size_t position_;
};

/// The number of lines of the text (0 for an empty text).
std::size_t count_lines(std::string_view text, LineLayout layout);

/// The byte offset at which line `line` (1-based) begins; the text's length past the last
/// line.
std::size_t line_offset(std::string_view text, LineLayout layout, std::size_t line);

/// Soft line breaks replaced by CR LF.
std::string hard_returns(std::string_view text);

/// Hard line ends (CR LF or a lone LF) replaced by `hard`, soft line breaks by `soft`.
std::string translate_returns(std::string_view text, std::string_view hard, std::string_view soft);

}  // namespace xb
