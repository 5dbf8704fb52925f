// One index of a work area: the NTX file, its compiled key and the kind of value the key
// gives. The work area evaluates the key on its records; this says how the value becomes
// key bytes, how a seek value becomes the bytes looked for, and how keys order.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/tables/ntx_file.hpp"
#include "runtime/values/value.hpp"

namespace xb {

struct CodePage;

/// Size and decimals of the keys that a key value asks for.
struct KeyLayout {
  int size = 0;
  int decimals = 0;
};

/// The order of an index's keys. The file is opened before its key is compiled, so the
/// order is settled afterwards, once the key's kind is known: text keys by the host code
/// page selected then, the others by their bytes.
class KeyOrdering {
 public:
  KeyOrdering();
  KeyCollation collation() const;
  void settle(Type kind);

 private:
  std::shared_ptr<const CodePage*> text_page_;  ///< null for keys that order by bytes
};

struct IndexOrder {
  std::unique_ptr<NtxFile> file;
  KeyOrdering ordering;
  BlockPtr key;
  Type kind = Type::Text;  ///< what the key expression gives
  bool marked = false;     ///< marked out of step by this writer and not yet cleared

  const NtxHeader& header() const { return file->header(); }
  KeyLayout layout() const { return {header().key_size, header().key_decimals}; }
  /// The key bytes of a value of the key expression; another kind is a data-type error.
  std::string key_bytes(const Value& value) const;
  /// The bytes a seek looks for: a text as given (a prefix of keys), anything else as a
  /// whole key. Another kind than the key's is a data-type error.
  std::string seek_bytes(const Value& value) const;
};

/// The key bytes of a value for keys of that kind and layout; another kind is a data-type
/// error naming the index file.
std::string key_bytes(const Value& value, Type kind, const KeyLayout& layout, std::string_view path);

/// The key size and decimals of keys made from `value`; a kind that no key can have is a
/// data-type error.
KeyLayout key_layout(const Value& value);

/// The expression to evaluate for a stored key expression: without the "alias->" that may
/// stand before it, so that the key reads the fields of whatever alias the table has.
std::string_view key_without_alias(std::string_view expression);

}  // namespace xb
