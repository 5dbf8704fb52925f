// The work areas of the table engine.
#pragma once

namespace xb {

/// All work areas of a runtime, with the aliases and the selected area.
class Tables {
 public:
  Tables();
  ~Tables();
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
};

}  // namespace xb
