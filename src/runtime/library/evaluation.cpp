/*
 * Lets scripts call blocks, break out of a sequence by a C++ exception and ask for type letters.
 */
#include "runtime/library/evaluation.hpp"

#include "runtime/expr/compiler.hpp"
#include "runtime/values/error.hpp"

namespace xb {

Value EVAL(Args args) {
  if (args.empty() || !args[0].deref().is_block())
    return raise_error(ErrorInfo::argument("EVAL", std::vector<Value>(args.begin(), args.end())));
  // Holds its own pointer, so the block outlives a call that assigns over the variable it came
  // from.
  const BlockPtr block = args[0].deref().block_ptr();
  return block->call(args.subspan(1));
}

void BREAK(Value value) { throw Break{std::move(value)}; }

std::string TYPE(std::string text) { return type_of(text); }

std::string VALTYPE(Value value) { return std::string(1, value.type_letter()); }

void register_evaluation(FunctionTable& table) {
  table.add<EVAL>("EVAL");
  table.add<BREAK>("BREAK");
  table.add<TYPE>("TYPE", {.pure = true});
  table.add<VALTYPE>("VALTYPE", {.pure = true});
}

}  // namespace xb
