// The cell buffer: the text screen as rows of cells, a character byte and an attribute
// byte each. Everything drawn goes here first; a console shows the cells that changed.
//
// Drawing outside the buffer is clipped, never an error. A saved area is the cells of a
// rectangle as bytes, two a cell (character, attribute), row after row: the form that
// SAVESCREEN gives to scripts and RESTSCREEN takes back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen/colour.hpp"

namespace xb {

struct ScreenCell {
  std::uint8_t character = ' ';
  Attribute attribute = 0x07;
  bool operator==(const ScreenCell&) const = default;
};

/// Bytes that a saved area holds for each cell.
inline constexpr int saved_cell_size = 2;
/// Whether saved cells are Unicode cells (4 bytes: 2 for the character, 2 for the
/// attribute). Never: the screen's characters are bytes of its code page on every console.
inline constexpr bool unicode_cells = false;

/// A rectangle of rows and columns, corners included.
struct Rect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

class CellBuffer {
 public:
  CellBuffer(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool contains(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

  const ScreenCell& at(int row, int col) const { return cells_[index(row, col)]; }
  /// Sets one cell; outside the buffer nothing happens.
  void put(int row, int col, ScreenCell cell);
  /// Writes bytes from (row, col) to the right, cut at the right edge. Returns the column
  /// after the last byte written (even when it was cut).
  int write(int row, int col, std::string_view bytes, Attribute attribute);
  /// Fills the rectangle (clipped) with one cell.
  void fill(Rect area, ScreenCell cell);
  /// Draws a box on the rectangle's edge with the eight characters of `frame` (top-left,
  /// top, top-right, right, bottom-right, bottom, bottom-left, left); a ninth character
  /// fills the inside. A frame shorter than eight characters draws nothing.
  void box(Rect area, std::string_view frame, Attribute attribute);
  /// Moves the rectangle's content up by `rows` (down when negative) and left by `cols`
  /// (right when negative); the cells left free take blanks in the attribute. Both counts
  /// 0 clear the area.
  void scroll(Rect area, int rows, int cols, Attribute attribute);

  /// The rectangle's cells as a saved area; cells outside the buffer are saved as blanks
  /// in the default attribute, so that the area always has its full size.
  std::string save(Rect area) const;
  /// Puts a saved area back into the rectangle; a short text fills what it can.
  void restore(Rect area, std::string_view saved);

  /// One row's characters as they are, bytes unchanged.
  std::string row_text(int row) const;

  bool operator==(const CellBuffer&) const = default;

 private:
  std::size_t index(int row, int col) const { return static_cast<std::size_t>(row) * cols_ + col; }
  /// The rectangle cut to the buffer; empty (top > bottom) when nothing is left.
  Rect clip(Rect area) const;

  int rows_;
  int cols_;
  std::vector<ScreenCell> cells_;
};

}  // namespace xb
