/*
 * Turns values into index key bytes, for storing and for seeking, and supplies the comparison that
 * orders those keys. The kind of a value is checked against the key's kind before any bytes are
 * made. The comparison can be handed out before that kind is known, and settle later decides how
 * it behaves.
 */
#include "runtime/tables/index_order.hpp"

#include <cctype>

#include "runtime/runtime.hpp"
#include "runtime/tables/table_errors.hpp"
#include "runtime/values/code_page.hpp"

namespace xb {

namespace {

constexpr int kKeyTypeSubCode = 1020;
constexpr int kDateKeySize = 8;
constexpr int kLogicalKeySize = 1;
constexpr std::string_view kAliasArrow = "->";

[[noreturn]] void wrong_kind(const Value& value, std::string_view path) {
  ErrorInfo e = corruption(path, "");
  e.code = ErrorCode::DataType;
  e.sub_code = kKeyTypeSubCode;
  e.description = "Data type error: the value is not of the index key's type";
  e.operation = "index key";
  e.args = {value};
  fail(e);
}

// The cast matters: isalnum is undefined for negative values, which a plain char above 127 may
// have.
bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string key_bytes(const Value& value, Type kind, const KeyLayout& layout, std::string_view path) {
  if (value.deref().type() != kind) wrong_kind(value, path);
  return encode_key(value, layout.size, layout.decimals);
}

std::string IndexOrder::key_bytes(const Value& value) const {
  return xb::key_bytes(value, kind, layout(), file->path());
}

std::string IndexOrder::seek_bytes(const Value& value) const {
  const Value& v = value.deref();
  if (v.type() != kind) wrong_kind(value, file->path());
  // Not padded to the key size, so a short text can match as a prefix; with keys of 10 bytes a
  // longer text is cut to 10.
  if (v.is_text()) return v.text().substr(0, header().key_size);
  return key_bytes(v);
}

KeyOrdering::KeyOrdering() : text_page_(std::make_shared<const CodePage*>(nullptr)) {}

KeyCollation KeyOrdering::collation() const {
  // The lambda shares the pointer cell, not its present value, so a collation taken before settle
  // follows the page set afterwards. Until then it compares bytes.
  return [page = text_page_](std::string_view a, std::string_view b) {
    return *page ? (*page)->collate(a, b) : a.compare(b);
  };
}

void KeyOrdering::settle(Type kind) { *text_page_ = kind == Type::Text ? &host_code_page() : nullptr; }

KeyLayout key_layout(const Value& value) {
  const Value& v = value.deref();
  switch (v.type()) {
    case Type::Text: return {static_cast<int>(v.text().size()), 0};
    case Type::Date: return {kDateKeySize, 0};
    case Type::Logical: return {kLogicalKeySize, 0};
    case Type::Number: return {v.number_layout().width, v.number_layout().decimals};
    default: break;
  }
  // encode_key raises the error that names the kinds a key may have.
  encode_key(v, 1, 0);
  return {};
}

// "cust->name" gives "name", while "upper(name)" comes back whole because no arrow follows the
// first identifier. The result is a view into the argument, whose text must outlive it.
std::string_view key_without_alias(std::string_view expression) {
  std::size_t at = 0;
  while (at < expression.size() && expression[at] == ' ') ++at;
  const std::size_t name = at;
  while (at < expression.size() && identifier_char(expression[at])) ++at;
  if (at == name || !expression.substr(at).starts_with(kAliasArrow)) return expression;
  return expression.substr(at + kAliasArrow.size());
}

}  // namespace xb
