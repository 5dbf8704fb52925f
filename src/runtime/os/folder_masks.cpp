// Name masks and listing filters, the same on both systems.
#include <cctype>

#include "runtime/os/folders.hpp"

namespace xb::os {

namespace {

constexpr std::string_view kEveryName = "*.*";

bool same_letter(char a, char b, bool ignore_case) {
  if (!ignore_case) return a == b;
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

}  // namespace

bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool mask_matches(std::string_view mask, std::string_view name, bool ignore_case) {
  // Without this case "*.*" would demand a dot and miss a name such as README.
  if (mask == kEveryName) return true;
  // Greedy matching with one back-tracking point: the last star seen.
  std::size_t m = 0, n = 0;
  // star is the place of the last star in the mask, resume the place in the name up to which that
  // star has taken characters.
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (m < mask.size() && (mask[m] == '?' || same_letter(mask[m], name[n], ignore_case))) {
      ++m;
      ++n;
    } else if (star != std::string_view::npos) {
      // The star takes one more character and the rest of the mask is tried again: with "*ab" on
      // "aab", b fails on the second a, so the star takes the first a and "ab" matches.
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // The name is used up, so a mask with more than stars left over fails: "a?" does not match "a".
  return m == mask.size();
}

ListingFilter ListingFilter::from_letters(std::string_view letters) {
  ListingFilter filter;
  for (char c : letters) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'D': filter.folders = true; break;
      case 'H': filter.hidden = true; break;
      case 'S': filter.system = true; break;
      default: break;
    }
  }
  return filter;
}

}  // namespace xb::os
