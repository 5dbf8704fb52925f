/*
 * Builds hashes from key, value pairs and answers questions about their keys. HASH checks a key
 * before storing its pair, so a hash it returns holds only text, number, date or logical keys.
 * HKEYS and HHASKEY only read the hash, and registration marks all three functions pure.
 */
#include "runtime/library/hashes.hpp"

#include <vector>

namespace xb {

namespace {

bool usable_key(const Value& key) { return key.is_text() || key.is_number() || key.is_date() || key.is_logical(); }

}  // namespace

Value HASH(Args pairs) {
  auto hash = std::make_shared<HashData>();
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    const Value& key = pairs[i].deref();
    // An odd count leaves the last key without a value: with 3 arguments, i = 2 meets i + 1 == 3.
    // This test must come before the read of pairs[i + 1].
    if (i + 1 == pairs.size() || !usable_key(key))
      return raise_error(ErrorInfo::argument("HASH", std::vector<Value>(pairs.begin(), pairs.end())));
    hash->set(key, pairs[i + 1].deref());
  }
  return Value(hash);
}

// find gives a position, so 0 is a hit and only a negative result means absent.
bool HHASKEY(HashPtr hash, Value key) { return hash->find(key) >= 0; }

ArrayPtr HKEYS(HashPtr hash) {
  auto keys = std::make_shared<ArrayData>();
  keys->items.reserve(hash->pairs.size());
  for (const auto& pair : hash->pairs) keys->items.push_back(pair.first);
  return keys;
}

void register_hashes(FunctionTable& table) {
  constexpr FunctionTraits pure{.pure = true};
  table.add<HASH>("HASH", pure);
  table.add<HHASKEY>("HHASKEY", pure);
  table.add<HKEYS>("HKEYS", pure);
}

}  // namespace xb
