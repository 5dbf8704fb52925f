/*
 * Finds values in name/value lists by scanning from the front, passing over elements that are not
 * named pairs.
 */
#include "runtime/values/pairs.hpp"

namespace xb {

namespace {

// The result points at the element itself, not a copy, so it must not outlive that element.
template <typename Matches>
const Value* first_pair_value(const Value& list, Matches matches) {
  if (!list.is_array()) return nullptr;
  for (const Value& pair : list.items())
    if (is_named_pair(pair) && matches(pair.items()[0].text())) return &pair.items()[1];
  return nullptr;
}

}  // namespace

bool is_named_pair(const Value& v) { return v.is_array() && v.items().size() >= 2 && v.items()[0].is_text(); }

bool is_text_pair(const Value& v) {
  return v.is_array() && v.items().size() == 2 && v.items()[0].is_text() && v.items()[1].is_text();
}

const Value* pair_value(const Value& list, std::string_view name) {
  return first_pair_value(list, [name](const std::string& key) { return key == name; });
}

// Order matters: "NAME" finds "NAME2" when that pair stands first.
const Value* pair_value_by_prefix(const Value& list, std::string_view prefix) {
  return first_pair_value(list, [prefix](const std::string& key) { return key.starts_with(prefix); });
}

}  // namespace xb
