// Opening and closing tables by alias, with the waits for other stations.
//
// The alias's descriptor number is the work area its table is opened in. An open mode is a
// text of letters: E exclusive, S shared (neither: the runtime's default), R read-only,
// W read-write (neither: the global access mode). The open-state list that Q_USEALIAS fills
// tells Q_CLOSEALIAS what it opened (close it) and what was open already (put back its
// index order, filter and record).
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Table and index opens wait a second at a time, 10 times unless told otherwise.
inline constexpr double kOpenPause = 1;
inline constexpr double kDefaultOpenTries = 10;

/// The letters of an open mode.
struct OpenMode {
  bool exclusive = false;
  bool shared = false;
  bool read_only = false;
  bool writable = false;

  static OpenMode parse(std::string_view letters);
  bool names_access() const { return read_only || writable; }
};

bool Q_NETUSE(xb::TextOrEmpty file, xb::TextOrEmpty mode, xb::Opt<double> tries, xb::TextOrEmpty user,
              xb::Opt<std::string> alias);
bool Q_USEALIAS(xb::Value aliases, xb::Value state, xb::TextOrEmpty mode, xb::Opt<double> tries);
void Q_CLOSEALIAS(xb::Value aliases, xb::Value state);
bool Q_VFCODE(xb::Value key, xb::Opt<xb::BlockPtr> condition, xb::NumberOrZero order);

void register_open_alias(xb::FunctionTable& table);

}  // namespace qkit
