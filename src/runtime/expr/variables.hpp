// Memory variables: publics, and privates with dynamic scope.
//
// A private belongs to the frame that declared it (a script run, a framework function, a
// block call) and is visible to everything that frame calls, hiding a public or an outer
// private of the same name until the frame returns. Names ignore case; each name is interned
// once as a Symbol, so compiled expressions reach a variable without looking its name up.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/values/value.hpp"

namespace xb {

struct Symbol {
  std::string name;            ///< upper case
  std::vector<Cell> privates;  ///< innermost last
  Cell public_cell;            ///< null while no public of the name exists

  /// The visible variable of this name, or null.
  const Cell& visible() const { return privates.empty() ? public_cell : privates.back(); }
};

class Variables {
 public:
  /// The symbol of a name, created on first use; stays valid while the Variables live.
  Symbol* intern(std::string_view name);

  /// The visible variable of that name, or null.
  Cell find(std::string_view name);
  /// The text of the visible variable of that name; empty when none is visible or it holds
  /// something else.
  std::string text_of(std::string_view name);

  /// Declares a private in the innermost frame. Declaring a name twice in one frame keeps
  /// one variable and gives it the new value.
  Cell declare_private(Symbol* symbol, Value value = {});
  Cell declare_private(std::string_view name, Value value = {}) {
    return declare_private(intern(name), std::move(value));
  }

  /// Makes the public of that name, or gives the existing public the value.
  Cell declare_public(std::string_view name, Value value = {});

  /// Opens a frame; privates declared until it is closed belong to it.
  void open_frame() { frame_starts_.push_back(declared_.size()); }
  /// Releases the privates of the innermost frame and closes it.
  void close_frame();

 private:
  std::deque<Symbol> symbols_;
  std::unordered_map<std::string, Symbol*> by_name_;
  std::vector<Symbol*> declared_;          ///< privates in declaration order
  std::vector<std::size_t> frame_starts_;  ///< where each open frame's privates begin
};

/// A frame of private variables: what is declared while it lives is released with it.
class PrivateFrame {
 public:
  explicit PrivateFrame(Variables& variables) : variables_(variables) { variables_.open_frame(); }
  ~PrivateFrame() { variables_.close_frame(); }
  PrivateFrame(const PrivateFrame&) = delete;
  PrivateFrame& operator=(const PrivateFrame&) = delete;

 private:
  Variables& variables_;
};

}  // namespace xb
