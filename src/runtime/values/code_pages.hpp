// The national code pages and the selection of the terminal and host pair.
//
// RO852 and HU852 are the DOS code page 852, ROWIN and HUWIN the Windows code page 1250;
// RO and HU give the order of the letters. Every page keeps plain ASCII texts in byte order
// (index files written by other programs rely on it) and puts each national letter right
// after its base letter, upper case among the capitals and lower case among the small letters.
// Romanian orders a ă â b ... i î ... s ş t ţ ...; Hungarian orders accented vowels as their
// base letter and ö ő after o, ü ű after u. Other letters of the page order as their base
// letter. Letters are single bytes, so the Hungarian double letters (cs, gy, ...) order as
// their two letters.
//
// Texts in tables and scripts are in the host page; the screen shows the terminal page. When
// the two differ, a byte translation carries texts between them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "runtime/values/code_page.hpp"

namespace xb {

/// A byte-for-byte translation between two code pages.
using ByteTranslation = std::array<std::uint8_t, 256>;

/// The page of that name (RO852, ROWIN, HU852, HUWIN, any case; EN for plain ASCII), or null.
const CodePage* find_code_page(std::string_view name);

/// The Unicode character that a byte stands for in the page, or 0 when the page leaves the
/// byte unassigned. Bytes below 0x80 are ASCII in every page.
char32_t unicode_of(const CodePage& page, std::uint8_t byte);

/// The byte of `to` that shows the same character as each byte of `from`; a byte whose
/// character `to` does not have stays as it is.
ByteTranslation make_translation(const CodePage& from, const CodePage& to);

/// Selects the terminal page and the host page (the host is the terminal page when `host`
/// is empty) and sets the runtime's host page for case conversion and ordering. An unknown
/// name changes nothing and gives false.
bool select_code_pages(std::string_view terminal, std::string_view host = {});

/// The terminal page of the current runtime: the host page until a pair is selected.
const CodePage& terminal_code_page();

/// Translates a host text for the screen, and a typed text back for the host.
const ByteTranslation& host_to_terminal();
const ByteTranslation& terminal_to_host();

}  // namespace xb
