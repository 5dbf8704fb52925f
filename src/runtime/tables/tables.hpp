// The work areas of the table engine.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "runtime/tables/work_area.hpp"

namespace xb {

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

  /// Puts an opened table into a work area; what was open there must be closed first.
  void install(int number, std::unique_ptr<WorkArea> area);
  /// Takes the table out of a work area (to close it).
  std::unique_ptr<WorkArea> remove(int number);

 private:
  std::map<int, std::unique_ptr<WorkArea>> areas_;
  int selected_ = 1;
};

}  // namespace xb
