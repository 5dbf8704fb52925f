#include "runtime/expr/variables.hpp"

#include "runtime/values/text.hpp"

namespace xb {

Symbol* Variables::intern(std::string_view name) {
  std::string key = ascii_upper(name);
  if (auto it = by_name_.find(key); it != by_name_.end()) return it->second;
  Symbol& symbol = symbols_.emplace_back();
  symbol.name = key;
  by_name_.emplace(std::move(key), &symbol);
  return &symbol;
}

Cell Variables::find(std::string_view name) {
  auto it = by_name_.find(ascii_upper(name));
  return it == by_name_.end() ? nullptr : it->second->visible();
}

std::string Variables::text_of(std::string_view name) {
  const Cell cell = find(name);
  return cell ? cell->text_or_empty() : std::string();
}

Cell Variables::declare_private(Symbol* symbol, Value value) {
  const std::size_t frame_start = frame_starts_.empty() ? 0 : frame_starts_.back();
  for (std::size_t i = frame_start; i < declared_.size(); ++i) {
    if (declared_[i] == symbol) {  // PRIVATE x twice in one frame keeps one variable
      *symbol->privates.back() = std::move(value);
      return symbol->privates.back();
    }
  }
  auto cell = std::make_shared<Value>(std::move(value));
  symbol->privates.push_back(cell);
  declared_.push_back(symbol);
  return cell;
}

Cell Variables::declare_public(std::string_view name, Value value) {
  Symbol* symbol = intern(name);
  if (symbol->public_cell)
    *symbol->public_cell = std::move(value);
  else
    symbol->public_cell = std::make_shared<Value>(std::move(value));
  return symbol->public_cell;
}

void Variables::close_frame() {
  const std::size_t start = frame_starts_.back();
  frame_starts_.pop_back();
  while (declared_.size() > start) {
    declared_.back()->privates.pop_back();
    declared_.pop_back();
  }
}

}  // namespace xb
