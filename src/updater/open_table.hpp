// The tables of an update as the corrections see them: a table open under an alias, its
// fields by name, and "begins with" and "contains" as the updater's conditions read.
//
// Every table of an update is open exclusively, so records change in place without locks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/tables/dbf_area.hpp"

namespace updater {

/// Text comparison with exact comparison off: the text begins with the prefix.
bool begins_with(std::string_view text, std::string_view prefix);
bool contains(std::string_view text, std::string_view part);

/// The table open under an alias; selecting it makes it the current work area.
class OpenTable {
 public:
  /// The table open under `alias`; a run-time error when none is.
  explicit OpenTable(std::string_view alias);

  xb::DbfArea& area() const { return *area_; }
  void select() const;

  /// A field of the current record: a text padded to the field's width.
  std::string text(std::string_view field) const;
  xb::Value value(std::string_view field) const;
  void put(std::string_view field, const xb::Value& value) const;
  /// The width of a field; 0 when the table has no such field.
  int width(std::string_view field) const;

  /// Goes to the first record, in the controlling order, that meets the condition; false
  /// when there is none (the table then stands at its end).
  bool locate(const std::function<bool()>& condition) const;
  /// Runs `change` on every record from the current one to the end that meets the
  /// condition; gives how many it changed.
  int change_rest(const std::function<bool()>& condition, const std::function<void()>& change) const;
  /// The same over the whole table.
  int change_all(const std::function<bool()>& condition, const std::function<void()>& change) const;
  /// Appends a blank record and makes it current.
  void append() const;

 private:
  int position(std::string_view field) const;
  xb::DbfArea* area_;
};

}  // namespace updater
