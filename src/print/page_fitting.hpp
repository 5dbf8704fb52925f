// Fitting a list to a sheet of paper: the lines a sheet holds at a line density, the width a
// line may take at a character density, how a page ends on the sheet, and the free columns
// spread over the margins. Paper sizes are given at 6 lines and 10 characters an inch.
#pragma once

#include "runtime/values/value.hpp"

namespace qkit {

/// A paper length that stands for endless paper: pages end by line feeds, never by a form feed.
inline constexpr int kEndlessPaper = 9999;
/// The eject mode of a page as long as endless paper: a few line feeds between pages.
inline constexpr int kEndlessEjectLines = 4;

/// A character density and the paper width it gives, in thousandths of the width at 10 cpi.
struct CharDensity {
  int cpi;
  int per_mille;
};
/// The densities a printer may have, loosest first.
inline constexpr CharDensity kCharDensities[] = {{10, 1000}, {12, 1200}, {17, 1667}, {20, 2000}};

/// The characters a line may hold on paper `paper_width` characters wide at 10 cpi.
int available_width(int paper_width, const CharDensity& density);
/// The lines a sheet `paper_length` lines long at 6 lpi holds at `lpi`.
int paper_lines(int paper_length, int lpi);

/// How pages of `page_length` lines end on a sheet of `sheet_lines`: the eject mode of a
/// print object (a form feed, line feeds, or several pages on one sheet).
xb::Value eject_mode_for(int sheet_lines, int page_length);

/// The left and right margin of a page.
struct Margins {
  int left = 0;
  int right = 0;
};

/// Spreads the free columns of a line `line_width` wide, in margins whose sum with it is
/// `page_width`, over a line of `available` columns: each margin grows by its share, the rest
/// goes left, and a wide left margin gives some columns to the right.
Margins spread_margins(Margins margins, int available, int page_width, int line_width);

}  // namespace qkit
