// The work areas of the table engine.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/tables/work_area.hpp"

namespace xb {

/// Compiles the text of an expression (a key or a filter) into a block; the runtime installs
/// its expression compiler here, so that the engine does not depend on it.
using ExpressionCompiler = std::function<BlockPtr(std::string_view text)>;

/// All work areas of a runtime, with the aliases and the selected area.
class Tables {
 public:
  Tables();
  ~Tables();
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;

  /// The number of the selected work area (1 at start).
  int selected() const;
  /// Selects a work area by number (0 selects the lowest unused one).
  void select(int number);
  /// The selected work area, or null when nothing is open in it.
  WorkArea* current();
  /// The open work area with that alias (any case), or null.
  WorkArea* find_alias(std::string_view alias);
  /// The work area with that number, or null when nothing is open in it.
  WorkArea* area(int number);
  /// The lowest work-area number with nothing open in it.
  int lowest_unused() const;
  /// The numbers of the areas with a table open, ascending.
  std::vector<int> used() const;

  /// Puts an opened table into a work area; what was open there must be closed first.
  void install(int number, std::unique_ptr<WorkArea> area);
  /// Takes the table out of a work area (to close it).
  std::unique_ptr<WorkArea> remove(int number);
  /// Closes the table of a work area, writing out what it holds.
  void close(int number);
  /// Closes every table, in the order of their areas.
  void close_all();

  /// The network-error flag (NETERR): set when an open or an append failed because of
  /// another station.
  bool net_error() const { return net_error_; }
  void set_net_error(bool failed) { net_error_ = failed; }

  void set_compiler(ExpressionCompiler compiler) { compiler_ = std::move(compiler); }
  /// The block of an expression text; a run-time error when no compiler is installed.
  BlockPtr compile(std::string_view text);

 private:
  /// Keeps an area that is closed while it is busy, and frees those no longer busy.
  void retire(std::unique_ptr<WorkArea> area);

  std::map<int, std::unique_ptr<WorkArea>> areas_;
  std::vector<std::unique_ptr<WorkArea>> retired_;  ///< closed, but still busy when they were
  int selected_ = 1;
  /// The area of selected_, kept at hand: every bare name in an expression asks for it.
  WorkArea* current_ = nullptr;
  bool net_error_ = false;
  ExpressionCompiler compiler_;
};

/// Selects a work area while it lives and selects the previous one again.
class SelectedArea {
 public:
  explicit SelectedArea(int number);
  ~SelectedArea();
  SelectedArea(const SelectedArea&) = delete;
  SelectedArea& operator=(const SelectedArea&) = delete;

 private:
  int previous_;
};

}  // namespace xb
