// Script texts: read line by line to the end, each piece of a line compiled.
#include <memory>
#include <string>

#include "fuzz_support.hpp"
#include "script/script_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xb::fuzz::FuzzRuntime fuzz;
  const std::string text(xb::fuzz::as_text(data, size));
  xb::fuzz::guarded([&] {
    auto source = std::make_shared<qkit::ScriptSource>(text);
    qkit::ScriptCursor cursor = qkit::ScriptSource::start(source);
    // Every logical line takes at least one physical line, so the end comes within these.
    for (std::size_t lines = 0; lines <= source->line_count() + 1; ++lines) {
      qkit::ScriptLine& line = source->next_line(cursor);
      if (line.keyword == qkit::Keyword::EndOfText) return;
      for (const qkit::Piece& piece : line.pieces) xb::try_compile(piece.text);
    }
    __builtin_trap();  // the reader never came to the end of the text
  });
  return 0;
}
