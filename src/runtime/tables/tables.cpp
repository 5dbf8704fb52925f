#include "runtime/tables/tables.hpp"

#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/values/text.hpp"

namespace xb {

Tables::Tables() = default;
Tables::~Tables() = default;

int Tables::selected() const { return selected_; }

void Tables::select(int number) {
  selected_ = number == 0 ? lowest_unused() : number;
  current_ = area(selected_);
}

WorkArea* Tables::current() { return current_; }

WorkArea* Tables::find_alias(std::string_view alias) {
  for (auto& [number, area] : areas_)
    if (iequals(area->alias(), alias)) return area.get();
  return nullptr;
}

WorkArea* Tables::area(int number) {
  auto it = areas_.find(number);
  return it == areas_.end() ? nullptr : it->second.get();
}

int Tables::lowest_unused() const {
  int number = 1;
  for (const auto& [used, area] : areas_) {
    if (used != number) break;
    ++number;
  }
  return number;
}

std::vector<int> Tables::used() const {
  std::vector<int> numbers;
  for (const auto& [number, area] : areas_) numbers.push_back(number);
  return numbers;
}

void Tables::install(int number, std::unique_ptr<WorkArea> area) {
  areas_[number] = std::move(area);
  current_ = this->area(selected_);
}

std::unique_ptr<WorkArea> Tables::remove(int number) {
  auto it = areas_.find(number);
  if (it == areas_.end()) return nullptr;
  auto area = std::move(it->second);
  areas_.erase(it);
  current_ = this->area(selected_);
  return area;
}

// The table is closed while it still stands in its area: writing its last record evaluates
// index keys, which read the area's fields.
void Tables::close(int number) {
  auto* table = dynamic_cast<DbfArea*>(area(number));
  try {
    if (table) table->close();
  } catch (...) {
    retire(remove(number));
    throw;
  }
  retire(remove(number));
}

void Tables::retire(std::unique_ptr<WorkArea> area) {
  std::erase_if(retired_, [](const std::unique_ptr<WorkArea>& gone) { return !gone->busy(); });
  // Closed from inside its own write (by the error handler of that write): the write is
  // still on the stack, so the area lives on until it has returned.
  if (area && area->busy()) retired_.push_back(std::move(area));
}

void Tables::close_all() {
  while (!areas_.empty()) close(areas_.begin()->first);
}

BlockPtr Tables::compile(std::string_view text) {
  if (!compiler_) {
    raise_error(ErrorInfo::syntax(text, "no expression compiler"));
    return nullptr;
  }
  return compiler_(text);
}

SelectedArea::SelectedArea(int number) : previous_(rt().tables().selected()) { rt().tables().select(number); }

SelectedArea::~SelectedArea() { rt().tables().select(previous_); }

}  // namespace xb
