/*
 * Wraps the work area behind an alias so that fields are read and written by name. The constructor
 * looks the area up once and keeps a pointer it does not own, so an OpenTable must not be used
 * after its table is closed. Handles on the same table share one current record: a locate through
 * one moves the others too. An unknown field is a run-time error except in width.
 */
#include "updater/open_table.hpp"

#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/error.hpp"

namespace updater {

namespace {

xb::ErrorInfo missing(xb::ErrorCode code, std::string_view name, std::string_view description) {
  xb::ErrorInfo error;
  error.code = code;
  error.description = std::string(description) + ": " + std::string(name);
  error.operation = std::string(name);
  return error;
}

xb::DbfArea* table_of(std::string_view alias) {
  // The cast gives null for an unknown alias and also for an area of another kind, so both end in
  // the same error.
  auto* area = dynamic_cast<xb::DbfArea*>(xb::rt().tables().find_alias(alias));
  if (!area) xb::fail(missing(xb::ErrorCode::NoAlias, alias, "Alias does not exist"));
  return area;
}

}  // namespace

bool begins_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

OpenTable::OpenTable(std::string_view alias) : area_(table_of(alias)) {}

void OpenTable::select() const { xb::rt().tables().select(area_->number()); }

int OpenTable::position(std::string_view field) const {
  const int position = area_->field_position(field);
  if (position == 0) xb::fail(missing(xb::ErrorCode::NoVariable, field, "Field does not exist"));
  return position;
}

std::string OpenTable::text(std::string_view field) const {
  const xb::Value v = value(field);
  return v.text_or_empty();
}

xb::Value OpenTable::value(std::string_view field) const { return area_->get_field(position(field)); }

void OpenTable::put(std::string_view field, const xb::Value& value) const { area_->put_field(position(field), value); }

int OpenTable::width(std::string_view field) const {
  const int position = area_->field_position(field);
  // Field positions count from 1, with 0 for none, while the list counts from 0: position 3 is
  // element 2.
  return position == 0 ? 0 : area_->fields()[static_cast<std::size_t>(position - 1)].width;
}

bool OpenTable::locate(const std::function<bool()>& condition) const {
  area_->go_top();
  while (!area_->eof()) {
    if (condition()) return true;
    area_->skip(1);
  }
  return false;
}

// Does not go to the top first, so it can carry on from a record that locate found. With five
// records, the third current and the condition true on 2, 3 and 5, it changes two. The change must
// not move the current record, because skip steps on from wherever it stands.
int OpenTable::change_rest(const std::function<bool()>& condition, const std::function<void()>& change) const {
  int changed = 0;
  for (; !area_->eof(); area_->skip(1)) {
    if (!condition()) continue;
    change();
    ++changed;
  }
  return changed;
}

int OpenTable::change_all(const std::function<bool()>& condition, const std::function<void()>& change) const {
  area_->go_top();
  return change_rest(condition, change);
}

void OpenTable::append() const { area_->append(false); }

}  // namespace updater
