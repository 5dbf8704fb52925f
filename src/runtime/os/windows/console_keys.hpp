// The key codes of the Windows console's key presses.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "runtime/screen/glyphs.hpp"

namespace xb::os {

/// The key code of a key press, 0 for keys that mean nothing alone (Shift, Ctrl...).
int key_code(const KEY_EVENT_RECORD& k, const GlyphTable& glyphs);

}  // namespace xb::os
