// Colours: the attribute byte of a screen cell and the colour strings that name it.
//
// An attribute holds the foreground in its low four bits and the background in its high
// four: the 16 colours of the text screen, 0 black, 1 blue, 2 green, 3 cyan, 4 red,
// 5 magenta, 6 brown, 7 white, plus 8 for the bright ones. A colour string names them as
// "fg/bg" with the letters N B G BG R RB GR W, "+" for a bright foreground, "*" for a bright
// (blinking) background, U underline, I inverse, X blank, or as numbers 0 to 15, in any
// case ("W+/B", "n/w", "15/1"). A colour list holds up to five of them separated by commas:
// standard, enhanced, border, background and unselected.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xb {

using Attribute = std::uint8_t;

/// The colours of a colour list, in their order.
enum class ColourIndex { Standard, Enhanced, Border, Background, Unselected };
inline constexpr int colour_list_size = 5;

constexpr Attribute make_attribute(int foreground, int background) {
  return static_cast<Attribute>((foreground & 0x0F) | ((background & 0x0F) << 4));
}
constexpr int foreground_of(Attribute a) { return a & 0x0F; }
constexpr int background_of(Attribute a) { return a >> 4; }

/// The attribute of one colour string, or nothing when the entry is empty.
std::optional<Attribute> parse_colour(std::string_view entry);

/// The colour string of an attribute, as SETCOLOR gives it back: "W+/B", "N/W*".
std::string colour_text(Attribute attribute);

/// The five colours of the screen, set from a colour list.
class ColourList {
 public:
  /// White on black, black on white for the enhanced and unselected colours.
  ColourList();

  /// Takes the colours the list names; an empty entry, or one beyond the list's end,
  /// keeps its colour. An empty list restores the defaults.
  void set(std::string_view list);
  /// The whole list as text, every entry written out.
  std::string text() const;

  Attribute operator[](ColourIndex i) const { return colours_[static_cast<int>(i)]; }

 private:
  std::array<Attribute, colour_list_size> colours_;
};

}  // namespace xb
