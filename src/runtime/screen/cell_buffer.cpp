#include "runtime/screen/cell_buffer.hpp"

#include <algorithm>

namespace xb {

namespace {

// The places of the frame's characters.
enum FramePart { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, Inside };
// A frame gives at least the eight border characters; the one for the inside may be missing.
constexpr std::size_t kFrameLength = Inside;

int width_of(Rect r) { return r.right - r.left + 1; }
int height_of(Rect r) { return r.bottom - r.top + 1; }

}  // namespace

CellBuffer::CellBuffer(int rows, int cols)
    : rows_(std::max(rows, 1)), cols_(std::max(cols, 1)), cells_(static_cast<std::size_t>(rows_) * cols_) {}

Rect CellBuffer::clip(Rect area) const {
  return {std::max(area.top, 0), std::max(area.left, 0), std::min(area.bottom, rows_ - 1),
          std::min(area.right, cols_ - 1)};
}

void CellBuffer::put(int row, int col, ScreenCell cell) {
  if (contains(row, col)) cells_[index(row, col)] = cell;
}

int CellBuffer::write(int row, int col, std::string_view bytes, Attribute attribute) {
  for (char c : bytes) put(row, col++, {static_cast<std::uint8_t>(c), attribute});
  return col;
}

void CellBuffer::fill(Rect area, ScreenCell cell) {
  const Rect r = clip(area);
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) cells_[index(row, col)] = cell;
}

void CellBuffer::box(Rect area, std::string_view frame, Attribute attribute) {
  if (frame.size() < kFrameLength || area.top > area.bottom || area.left > area.right) return;
  auto cell = [&](FramePart part) { return ScreenCell{static_cast<std::uint8_t>(frame[part]), attribute}; };
  if (frame.size() > Inside) fill({area.top + 1, area.left + 1, area.bottom - 1, area.right - 1}, cell(Inside));
  for (int col = area.left + 1; col < area.right; ++col) {
    put(area.top, col, cell(Top));
    put(area.bottom, col, cell(Bottom));
  }
  for (int row = area.top + 1; row < area.bottom; ++row) {
    put(row, area.left, cell(Left));
    put(row, area.right, cell(Right));
  }
  put(area.top, area.left, cell(TopLeft));
  put(area.top, area.right, cell(TopRight));
  put(area.bottom, area.left, cell(BottomLeft));
  put(area.bottom, area.right, cell(BottomRight));
}

void CellBuffer::scroll(Rect area, int rows, int cols, Attribute attribute) {
  const Rect r = clip(area);
  if (r.top > r.bottom || r.left > r.right) return;
  const ScreenCell blank{' ', attribute};
  if (rows == 0 && cols == 0) {
    fill(r, blank);
    return;
  }
  const std::vector<ScreenCell> before = cells_;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) {
      const int from_row = row + rows;
      const int from_col = col + cols;
      const bool inside = from_row >= r.top && from_row <= r.bottom && from_col >= r.left && from_col <= r.right;
      cells_[index(row, col)] = inside ? before[index(from_row, from_col)] : blank;
    }
  }
}

std::string CellBuffer::save(Rect area) const {
  std::string saved;
  if (area.top > area.bottom || area.left > area.right) return saved;
  saved.reserve(static_cast<std::size_t>(height_of(area)) * width_of(area) * saved_cell_size);
  const ScreenCell outside;
  for (int row = area.top; row <= area.bottom; ++row) {
    for (int col = area.left; col <= area.right; ++col) {
      const ScreenCell& c = contains(row, col) ? at(row, col) : outside;
      saved += static_cast<char>(c.character);
      saved += static_cast<char>(c.attribute);
    }
  }
  return saved;
}

void CellBuffer::restore(Rect area, std::string_view saved) {
  std::size_t next = 0;
  for (int row = area.top; row <= area.bottom; ++row) {
    for (int col = area.left; col <= area.right; ++col) {
      if (next + saved_cell_size > saved.size()) return;
      put(row, col, {static_cast<std::uint8_t>(saved[next]), static_cast<Attribute>(saved[next + 1])});
      next += saved_cell_size;
    }
  }
}

std::string CellBuffer::row_text(int row) const {
  std::string text;
  if (row < 0 || row >= rows_) return text;
  for (int col = 0; col < cols_; ++col) text += static_cast<char>(at(row, col).character);
  return text;
}

}  // namespace xb
