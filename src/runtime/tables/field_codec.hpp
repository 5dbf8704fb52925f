// Field values as they stand in a record: text columns in a fixed width.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/tables/structure.hpp"
#include "runtime/values/error.hpp"

namespace xb {

/// A field's value from its bytes. Memo fields are not read here (see memo_block).
Value decode_field(const FieldInfo& field, std::string_view bytes);

/// The bytes of a value for a field, or the error code when it does not fit: DataType for a
/// value of the wrong kind, DataWidth for a number too wide. A text is cut or padded.
/// Memo fields are not written here.
struct EncodedField {
  std::string bytes;
  ErrorCode error = ErrorCode::None;
};
EncodedField encode_field(const FieldInfo& field, const Value& given);

/// The memo block number that a memo field points to; 0 for none, nullopt when the
/// column holds something that is not a number.
std::optional<std::uint32_t> memo_block(std::string_view bytes);
/// The column of a memo field pointing to a block (0 leaves it blank).
std::string memo_column(std::uint32_t block, int width);

/// A number as a field of that width and decimals shows it: right-aligned, rounded half away
/// from zero on its decimal value; nullopt when it does not fit.
std::optional<std::string> format_number(double value, int width, int decimals);

}  // namespace xb
