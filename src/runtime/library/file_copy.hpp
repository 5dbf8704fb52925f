// Copying a file (COPY FILE): byte for byte, through the file layer.
#pragma once

#include "runtime/expr/function_table.hpp"

namespace xb {

/// Copies `from` to `to`, replacing a file already there. A source that cannot be opened
/// raises an open error, a target that cannot be created a create error, a failed read or
/// write a read or write error; the handler may retry each, or take the default, which
/// leaves no target behind. True when the whole file was copied.
bool __COPYFILE(TextOrEmpty from, TextOrEmpty to);

void register_file_copy(FunctionTable& table);

}  // namespace xb
