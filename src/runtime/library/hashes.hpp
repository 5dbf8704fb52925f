// The hash functions: making a hash, its keys and the key test.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace xb {

/// A hash of the key, value pairs given in turn; a later equal key replaces the value.
Value HASH(Args pairs);
/// Whether the hash holds the key (texts exactly, case included).
bool HHASKEY(HashPtr hash, Value key);
/// The keys in insertion order.
ArrayPtr HKEYS(HashPtr hash);

void register_hashes(FunctionTable& table);

}  // namespace xb
