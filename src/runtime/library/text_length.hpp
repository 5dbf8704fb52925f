// Lengths that the standard functions are asked to build texts of.
//
// A script may ask for a text of any length (REPLICATE("x", 1E9)); past a limit that no real
// text of the system comes near, the request is a run-time error, never an exhausted memory.
#pragma once

#include <cstddef>
#include <string_view>

namespace xb {

/// The longest text that a standard function builds.
inline constexpr std::size_t kMaxTextLength = std::size_t{64} * 1024 * 1024;

/// A count argument as the length of a text to build: negative or NaN counts give 0, a
/// fraction is dropped, and a count above kMaxTextLength is a limit error of `operation`.
std::size_t text_length(double count, std::string_view operation);

/// A count or position argument applied to an existing text: the fraction dropped and the
/// result kept within 0 .. most.
std::size_t clamped_count(double count, std::size_t most);

/// Fails with the limit error of `operation` unless `length` is within kMaxTextLength.
void check_text_length(std::size_t length, std::string_view operation);

}  // namespace xb
