/*
 * Builds, compares and frees the values that scripts pass around. Arrays and hashes sit behind
 * shared pointers, so copies of a value share one container and identity is a comparison of
 * pointers. A hash is a plain list of pairs that get, set and erase search through find. The
 * container destructors move nested containers into work lists and free them in a loop. The
 * default object members answer with a no-member error.
 */
#include "runtime/values/value.hpp"

#include <cmath>

#include "runtime/values/error.hpp"

namespace xb {

namespace {

// Ten columns hold the whole part; decimals add their own columns and one for the point, so 2
// decimals give 10 + 3 = 13.
std::int16_t literal_width(int decimals) { return static_cast<std::int16_t>(10 + (decimals > 0 ? decimals + 1 : 0)); }

bool same_key(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Type::Text: return a.text() == b.text();
    case Type::Number: return a.num() == b.num();
    case Type::Date: return a.date() == b.date();
    case Type::Logical: return a.logical() == b.logical();
    default: return a.identical(b);
  }
}

}  // namespace

Value::Value(double n) {
  // A whole value such as 3.0 gets no decimals and width 10; 2.5 gets 2 decimals and width 13. The
  // stored double is not rounded.
  const int decimals = n == std::floor(n) ? 0 : 2;
  v_ = Number{n, literal_width(decimals), static_cast<std::int16_t>(decimals)};
}

Value Value::number(double value, int width, int decimals) {
  return Value(Number{value, static_cast<std::int16_t>(width), static_cast<std::int16_t>(decimals)});
}

Value Value::reference(Cell cell) {
  Value v;
  v.v_ = std::move(cell);
  return v;
}

Value Value::array(std::vector<Value> items) {
  auto data = std::make_shared<ArrayData>();
  data->items = std::move(items);
  return Value(std::move(data));
}

std::vector<Value>& Value::items() const { return array_ptr()->items; }

void Value::release_container(std::vector<ArrayPtr>& arrays, std::vector<HashPtr>& hashes) {
  // A count of 1 means this value is the sole owner. A container with other owners must stay
  // intact for them, so it is left in place.
  if (auto* a = std::get_if<ArrayPtr>(&v_); a && a->use_count() == 1) {
    arrays.push_back(std::move(*a));
    v_ = std::monostate{};
  } else if (auto* h = std::get_if<HashPtr>(&v_); h && h->use_count() == 1) {
    hashes.push_back(std::move(*h));
    v_ = std::monostate{};
  }
}

namespace {

/// Empties the containers nested in `items` into the lists, then frees them one by one, each
/// after its own children were taken out: the depth of nesting costs heap, not stack.
template <class Take>
void free_nested(Take take_children) {
  std::vector<ArrayPtr> arrays;
  std::vector<HashPtr> hashes;
  take_children(arrays, hashes);
  while (!arrays.empty() || !hashes.empty()) {
    if (!arrays.empty()) {
      // Held in a local because the loop below may push onto the same list. At the end of the
      // scope the container is freed with its solely owned children already taken out.
      ArrayPtr a = std::move(arrays.back());
      arrays.pop_back();
      for (Value& v : a->items) v.release_container(arrays, hashes);
    } else {
      HashPtr h = std::move(hashes.back());
      hashes.pop_back();
      for (auto& [key, value] : h->pairs) value.release_container(arrays, hashes);
    }
  }
}

}  // namespace

ArrayData::~ArrayData() {
  free_nested([this](auto& arrays, auto& hashes) {
    for (Value& v : items) v.release_container(arrays, hashes);
  });
}

HashData::~HashData() {
  free_nested([this](auto& arrays, auto& hashes) {
    for (auto& [key, value] : pairs) value.release_container(arrays, hashes);
  });
}

char Value::type_letter() const {
  switch (type()) {
    case Type::Nil: return 'U';
    case Type::Logical: return 'L';
    case Type::Number: return 'N';
    case Type::Date: return 'D';
    case Type::Text: return is_memo() ? 'M' : 'C';
    case Type::Array: return 'A';
    case Type::Hash: return 'H';
    case Type::Block: return 'B';
    case Type::Object: return 'O';
    case Type::Reference: return cell()->type_letter();
  }
  return 'U';
}

bool Value::identical(const Value& other) const {
  if (type() != other.type()) return false;
  switch (type()) {
    case Type::Nil: return true;
    case Type::Logical: return logical() == other.logical();
    // Width and decimals do not count: 2 laid out in 10 columns is identical to 2.00 in 13.
    case Type::Number: return num() == other.num();
    case Type::Date: return date() == other.date();
    case Type::Text: return text() == other.text();
    case Type::Array: return array_ptr() == other.array_ptr();
    case Type::Hash: return hash_ptr() == other.hash_ptr();
    case Type::Block: return block_ptr() == other.block_ptr();
    case Type::Object: return object_ptr() == other.object_ptr();
    case Type::Reference: return cell() == other.cell();
  }
  return false;
}

std::ptrdiff_t HashData::find(const Value& key) const {
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (same_key(pairs[i].first, key)) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

Value* HashData::get(const Value& key) {
  const auto i = find(key);
  // The pointer leads into the pairs vector, so it may dangle once set appends a pair or erase
  // removes one.
  return i < 0 ? nullptr : &pairs[static_cast<std::size_t>(i)].second;
}

void HashData::set(const Value& key, Value value) {
  if (Value* slot = get(key))
    *slot = std::move(value);
  else
    pairs.emplace_back(key, std::move(value));
}

bool HashData::erase(const Value& key) {
  const auto i = find(key);
  if (i < 0) return false;
  pairs.erase(pairs.begin() + i);
  return true;
}

Value ObjectData::get(std::string_view member) { return raise_error(ErrorInfo::no_member(class_name(), member)); }

void ObjectData::set(std::string_view member, Value) {
  // The error names a write with a leading underscore: assigning NAME reports _NAME, which tells
  // it apart from a failed read.
  raise_error(ErrorInfo::no_member(class_name(), "_" + std::string(member)));
}

Value ObjectData::call(std::string_view method, Args) {
  return raise_error(ErrorInfo::no_member(class_name(), method));
}

Value eval_block(const Value& block, std::vector<Value> args) {
  if (!block.deref().is_block()) return raise_error(ErrorInfo::argument("EVAL", {block}));
  // The block receives a span over the local args vector, which is valid only until this call
  // returns.
  return block.deref().block_ptr()->call(Args(args));
}

}  // namespace xb
