#include "runtime/values/compare.hpp"

#include <string_view>

#include "runtime/values/code_page.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

template <class T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

/// Texts in the host page's order. With exact comparison off only the right text's length
/// counts, so that a text compares equal to every text it begins with; with it on, trailing
/// blanks do not count, as in every xBase.
int compare_texts(std::string_view a, std::string_view b, bool exact) {
  if (exact) {
    a = trim_right(a);
    b = trim_right(b);
  } else if (a.size() > b.size()) {
    a = a.substr(0, b.size());
  }
  return host_code_page().collate(a, b);
}

}  // namespace

std::optional<int> compare(const Value& left, const Value& right, bool exact) {
  const Value& a = left.deref();
  const Value& b = right.deref();
  if (a.type() != b.type()) return std::nullopt;
  switch (a.type()) {
    case Type::Nil: return 0;
    case Type::Text: return compare_texts(a.text(), b.text(), exact);
    case Type::Number: return three_way(a.num(), b.num());
    case Type::Date: return three_way(a.date().julian(), b.date().julian());
    case Type::Logical: return three_way(a.logical(), b.logical());
    default: return std::nullopt;
  }
}

bool exactly_equal(const Value& left, const Value& right) {
  const Value& a = left.deref();
  const Value& b = right.deref();
  return a.identical(b);
}

}  // namespace xb
