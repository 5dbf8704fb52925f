/*
 * Implements the script functions that build, search, copy and reorder arrays, and EMPTY. Optional
 * starts and counts go through range_of, which clips them to the array, so the loops and iterators
 * work on checked 0-based bounds. AEVAL, ASCAN and ASORT can run a script block that changes the
 * same array, so they test the size again or sort a copy. ARRAY, ASIZE and ACLONE report a result
 * beyond kMaxArrayElements through too_large. Changes are made in the caller's own array, except
 * by ACLONE, which builds a new one.
 */
#include "runtime/library/arrays.hpp"

#include <algorithm>
#include <span>
#include <unordered_set>
#include <vector>

#include "runtime/runtime.hpp"
#include "runtime/values/compare.hpp"

namespace xb {

namespace {

/// The 0-based range [first, last) of a start and count over `size` elements.
struct Range {
  std::size_t first;
  std::size_t last;
};

// Keeps first <= last <= size, which the callers' iterator arithmetic needs. For 10 elements,
// start 8 and count 5 give [7, 10), and start 11 gives the empty range [10, 10). A negative count
// counts as 0; a missing one runs to the end.
Range range_of(std::size_t size, Opt<int> start, Opt<int> count) {
  const std::size_t first = static_cast<std::size_t>(std::max(1, start.value_or(1)) - 1);
  if (first >= size) return {size, size};
  const std::size_t available = size - first;
  const std::size_t wanted = count ? static_cast<std::size_t>(std::max(0, *count)) : available;
  return {first, first + std::min(wanted, available)};
}

// False for NaN too, since both comparisons fail, so a cast to an integer after this test is in
// range. A fraction passes and is cut off by the cast.
bool valid_length(double n) { return n >= 0 && n <= static_cast<double>(kMaxArrayElements); }

Value too_large(std::string_view operation) { return raise_error(ErrorInfo::limit(operation, "Array too large")); }

// ACLONE walks the array without recursion: a deeply nested array must not exhaust the stack.
struct CloneStep {
  // Both pointers are borrowed: the root keeps the sources alive, and each copy is held by the
  // copy around it.
  const ArrayData* source;
  ArrayData* copy;
  std::size_t index;
};

// Copies each array shallowly first, then replaces the nested arrays in the copy with copies of
// their own, depth first. An array found in two places is copied twice; only one found within
// itself is an error.
Value clone_tree(const ArrayPtr& root) {
  auto copy = std::make_shared<ArrayData>(*root);
  std::vector<CloneStep> path{{root.get(), copy.get(), 0}};
  // Holds just the arrays on the current path. They are taken out when the walk leaves them, so a
  // shared array is not mistaken for a cycle.
  std::unordered_set<const ArrayData*> open{root.get()};
  long long made = static_cast<long long>(root->items.size());
  while (!path.empty()) {
    CloneStep& step = path.back();
    if (step.index == step.source->items.size()) {
      open.erase(step.source);
      path.pop_back();
      continue;
    }
    // The index moves on before the push below, which may reallocate the path and leave `step`
    // dangling. The walk later resumes at the next element.
    const std::size_t i = step.index++;
    const Value& element = step.source->items[i];
    if (!element.is_array()) continue;
    const ArrayData* inner = element.array_ptr().get();
    if (open.contains(inner)) {
      ErrorInfo error = ErrorInfo::argument("ACLONE", {Value(root)});
      error.description = "Array contains itself";
      return raise_error(std::move(error));
    }
    made += static_cast<long long>(inner->items.size());
    if (made > kMaxArrayElements) return too_large("ACLONE");
    auto inner_copy = std::make_shared<ArrayData>(*inner);
    step.copy->items[i] = Value(inner_copy);
    open.insert(inner);
    path.push_back({inner, inner_copy.get(), 0});
  }
  return Value(copy);
}

// Recurses once per dimension and reads front(), so the span must not be empty. ARRAY has bounded
// the total number of elements before it calls this.
Value make_array(std::span<const long long> dimensions) {
  auto data = std::make_shared<ArrayData>();
  data->items.resize(static_cast<std::size_t>(dimensions.front()));
  if (dimensions.size() > 1)
    for (Value& element : data->items) element = make_array(dimensions.subspan(1));
  return Value(data);
}

/// Values that do not compare order by kind, in the order of Type.
int default_order(const Value& a, const Value& b) {
  if (a.type() != b.type()) return a.type() < b.type() ? -1 : 1;
  // Values without an order count as equal, and the stable merge then leaves them in their old
  // sequence.
  return compare(a, b, true).value_or(0);
}

// A merge sort that stays within its bounds whatever the order answers: a block that
// contradicts itself gives some order, never a fault.
template <class Less>
void merge_sort(std::vector<Value>& items, Less less) {
  // Each pass merges neighbouring runs into the buffer and swaps, so `items` holds the result
  // after the last one; 5 elements take passes with runs of 1, 2 and 4. On a tie the left element
  // goes first, which keeps equal elements in their old order.
  std::vector<Value> buffer(items.size());
  for (std::size_t run = 1; run < items.size(); run *= 2) {
    for (std::size_t lo = 0; lo < items.size(); lo += 2 * run) {
      // Both bounds are clipped to the size, so a last run without a partner is simply copied
      // across.
      const std::size_t mid = std::min(lo + run, items.size());
      const std::size_t hi = std::min(lo + 2 * run, items.size());
      std::size_t l = lo, r = mid, out = lo;
      while (l < mid && r < hi) buffer[out++] = less(items[r], items[l]) ? items[r++] : items[l++];
      while (l < mid) buffer[out++] = items[l++];
      while (r < hi) buffer[out++] = items[r++];
    }
    items.swap(buffer);
  }
}

/// An element equals the wanted value as "=" has it; kinds that do not compare, by identity.
bool matches(const Value& element, const Value& wanted, bool exact) {
  // Where an order exists it decides alone, even when it says unequal.
  if (const auto order = compare(element, wanted, exact)) return *order == 0;
  return exactly_equal(element, wanted);
}

// Anything but a logical .T. counts as no, so a block that answers NIL or a number neither ends
// ASCAN nor moves an element forward in ASORT.
bool block_says(const BlockPtr& block, std::vector<Value> args) {
  const Value answer = eval_block(Value(block), std::move(args));
  return answer.is_logical() && answer.logical();
}

bool is_blank_text(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

Value AADD(ArrayPtr array, Value value) {
  array->items.push_back(value);
  return value;
}

Value ACLONE(Value array) { return array.is_array() ? clone_tree(array.array_ptr()) : Value(); }

ArrayPtr ACOPY(ArrayPtr source, ArrayPtr target, Opt<int> start, Opt<int> count, Opt<int> target_start) {
  const Range from = range_of(source->items.size(), start, count);
  const Range to = range_of(target->items.size(), target_start, std::nullopt);
  // The shorter side decides and the target never grows: 5 elements copied to position 3 of a
  // target of 4 give n = 2.
  const std::size_t n = std::min(from.last - from.first, to.last - to.first);
  // Through a copy, so that copying an array onto itself reads each element before it changes.
  const std::vector<Value> taken(source->items.begin() + static_cast<std::ptrdiff_t>(from.first),
                                 source->items.begin() + static_cast<std::ptrdiff_t>(from.first + n));
  std::copy(taken.begin(), taken.end(), target->items.begin() + static_cast<std::ptrdiff_t>(to.first));
  return target;
}

ArrayPtr ADEL(ArrayPtr array, int position) {
  auto& items = array->items;
  if (position < 1 || static_cast<std::size_t>(position) > items.size()) return array;
  // The length stays the same: {1, 2, 3} with position 1 becomes {2, 3, NIL}.
  items.erase(items.begin() + (position - 1));
  items.emplace_back();
  return array;
}

ArrayPtr AEVAL(ArrayPtr array, BlockPtr block, Opt<int> start, Opt<int> count) {
  const Range range = range_of(array->items.size(), start, count);
  // The end is fixed before the first call, so elements that the block appends beyond it are not
  // visited.
  for (std::size_t i = range.first; i < range.last && i < array->items.size(); ++i) {
    // Taken by value, because a reference would dangle once the block resized the array.
    Value element = array->items[i];
    eval_block(Value(block), {std::move(element), Value(static_cast<long long>(i + 1))});
  }
  return array;
}

ArrayPtr AFILL(ArrayPtr array, Value value, Opt<int> start, Opt<int> count) {
  const Range range = range_of(array->items.size(), start, count);
  std::fill(array->items.begin() + static_cast<std::ptrdiff_t>(range.first),
            array->items.begin() + static_cast<std::ptrdiff_t>(range.last), value);
  return array;
}

ArrayPtr AINS(ArrayPtr array, int position) {
  auto& items = array->items;
  if (position < 1 || static_cast<std::size_t>(position) > items.size()) return array;
  // Popping first keeps the length: {1, 2, 3} with position 2 becomes {1, NIL, 2}. For the last
  // position the insertion point is then end(), which insert accepts.
  items.pop_back();
  items.insert(items.begin() + (position - 1), Value());
  return array;
}

Value ARRAY(Args args) {
  if (args.empty()) return {};
  std::vector<long long> dimensions;
  long long total = 0;
  // Elements at the current depth, while `total` sums all depths: dimensions 3 and 4 give levels 3
  // and 12 and a total of 15. Checking the total at each step keeps the product from overflowing,
  // as both factors are at most 2^22.
  long long level = 1;
  for (const Value& arg : args) {
    const Value& n = arg.deref();
    if (!n.is_number()) return raise_error(ErrorInfo::argument("ARRAY", std::vector<Value>(args.begin(), args.end())));
    if (!valid_length(n.num())) return too_large("ARRAY");
    dimensions.push_back(static_cast<long long>(n.num()));
    level *= dimensions.back();
    total += level;
    if (total > kMaxArrayElements) return too_large("ARRAY");
    if (level == 0) break;  // nothing below an empty level
  }
  return make_array(dimensions);
}

long long ASCAN(ArrayPtr array, Value wanted, Opt<int> start, Opt<int> count) {
  const Range range = range_of(array->items.size(), start, count);
  const bool exact = rt().settings.exact;
  for (std::size_t i = range.first; i < range.last && i < array->items.size(); ++i) {
    const Value element = array->items[i];
    // A block given as the wanted value is called as a test, never looked for as an element.
    const bool found = wanted.is_block()
                           ? block_says(wanted.block_ptr(), {element, Value(static_cast<long long>(i) + 1)})
                           : matches(element, wanted, exact);
    if (found) return static_cast<long long>(i) + 1;
  }
  return 0;
}

Value ASIZE(ArrayPtr array, double length) {
  // The check runs on the double, before a cast that would be undefined for a negative or huge
  // length.
  if (!valid_length(length)) return too_large("ASIZE");
  array->items.resize(static_cast<std::size_t>(length));
  return Value(array);
}

ArrayPtr ASORT(ArrayPtr array, Opt<int> start, Opt<int> count, Opt<BlockPtr> order) {
  const Range range = range_of(array->items.size(), start, count);
  // The block may change the array while it sorts: sort a copy and put it back where it fits.
  std::vector<Value> part(array->items.begin() + static_cast<std::ptrdiff_t>(range.first),
                          array->items.begin() + static_cast<std::ptrdiff_t>(range.last));
  if (order && *order)
    merge_sort(part, [&](const Value& a, const Value& b) { return block_says(*order, {a, b}); });
  else
    merge_sort(part, [](const Value& a, const Value& b) { return default_order(a, b) < 0; });
  auto& items = array->items;
  // With range.first 2 and 5 sorted elements, an array that the block cut to 4 takes back only
  // two.
  for (std::size_t i = 0; i < part.size() && range.first + i < items.size(); ++i)
    items[range.first + i] = std::move(part[i]);
  return array;
}

Value ATAIL(ArrayPtr array) { return array->items.empty() ? Value() : array->items.back(); }

bool EMPTY(Value value) {
  switch (value.type()) {
    case Type::Nil: return true;
    case Type::Logical: return !value.logical();
    case Type::Number: return value.num() == 0;
    case Type::Date: return value.date().empty();
    case Type::Text: return is_blank_text(value.text());
    case Type::Array: return value.items().empty();
    case Type::Hash: return value.hash_ptr()->pairs.empty();
    // Kinds without a case above, blocks among them, are never empty.
    default: return false;
  }
}

void register_arrays(FunctionTable& table) {
  // The functions marked with this change no argument and run no block. ASCAN can run one and goes
  // unmarked.
  constexpr FunctionTraits pure{.pure = true};
  table.add<AADD>("AADD");
  table.add<ACLONE>("ACLONE", pure);
  table.add<ACOPY>("ACOPY");
  table.add<ADEL>("ADEL");
  table.add<AEVAL>("AEVAL");
  table.add<AFILL>("AFILL");
  table.add<AINS>("AINS");
  table.add<ARRAY>("ARRAY", pure);
  table.add<ASCAN>("ASCAN");
  table.add<ASIZE>("ASIZE");
  table.add<ASORT>("ASORT");
  table.add<ATAIL>("ATAIL", pure);
  table.add<EMPTY>("EMPTY", pure);
}

}  // namespace xb
