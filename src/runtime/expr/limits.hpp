// The limits that keep a runaway expression from taking the process down with it. Passing
// one is a run-time error, never a crash.
#pragma once

#include <cstddef>

namespace xb {

/// Deepest nesting of an expression's tree (parentheses, operators, calls, blocks).
inline constexpr int kMaxExpressionDepth = 200;
/// Longest expression text the compiler takes.
inline constexpr std::size_t kMaxExpressionLength = 1 << 20;
/// Deepest nesting of macros expanding macros.
inline constexpr int kMaxMacroDepth = 64;
/// Deepest call stack that a block or function call may still open a frame on. A frame of
/// block recursion takes some 600 bytes of machine stack in the optimised build (1.5 KB
/// under the sanitizers), so this stays well within the smallest stack we run on.
inline constexpr std::size_t kMaxCallDepth = 1000;
/// Longest text that an operator may build.
inline constexpr std::size_t kMaxTextLength = std::size_t{64} << 20;

}  // namespace xb
