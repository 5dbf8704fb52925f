// The plain comparison of values (texts by the host page, numbers, dates, logicals), built
// only while the evaluator's full comparison, compare.cpp beside this file, is absent.
#if !__has_include("compare.cpp")

#include "runtime/values/code_page.hpp"
#include "runtime/values/compare.hpp"

namespace xb {

namespace {

int sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

}  // namespace

std::optional<int> compare(const Value& a, const Value& b, bool exact) {
  if (a.type() != b.type()) return std::nullopt;
  switch (a.type()) {
    case Type::Text: {
      std::string_view left = a.text();
      if (!exact && b.text().size() <= left.size()) left = left.substr(0, b.text().size());
      return host_code_page().collate(left, b.text());
    }
    case Type::Number: return sign(a.num() - b.num());
    case Type::Date: return sign(a.date().julian() - b.date().julian());
    case Type::Logical: return static_cast<int>(a.logical()) - static_cast<int>(b.logical());
    default: return std::nullopt;
  }
}

bool exactly_equal(const Value& a, const Value& b) {
  if (a.is_text() && b.is_text()) return a.text() == b.text();
  return a.identical(b);
}

}  // namespace xb

#endif
