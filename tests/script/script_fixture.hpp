// What the script tests share: a fresh runtime, a temporary folder, the messages the
// interpreter shows and the keys it reads (through recorders registered for the test),
// and short ways to run a text and read its variables.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/end_capture.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "script/script_interpreter.hpp"
#include "support/temp_folder.hpp"

namespace qkit::testing {

/// What the recorders of the screen functions saw, and the keys they will answer.
struct Screen {
  std::vector<std::string> messages;  ///< "Q_MESERR: text", "Q_MESHLP: text"...
};

inline Screen& screen() { return xb::rt().state<Screen>(); }

/// A script text: the lines with CR LF after each.
inline std::string script(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) (text += line) += "\r\n";
  return text;
}

struct Outcome {
  bool ran = false;
  std::string code;
};

class ScriptTest : public ::testing::Test {
 protected:
  ScriptTest() { install_screen(runtime); }

  /// Registers the recorders in a runtime (the fixture's, or a fresh one of a table's case).
  static void install_screen(xb::Runtime& target) {
    target.functions.add_native("Q_MESERR", [](xb::Args args) { return shown("Q_MESERR", args); });
    target.functions.add_native("Q_MESHLP", [](xb::Args args) { return shown("Q_MESHLP", args); });
    // Keys come from the runtime's type-ahead, where the interpreter's quick look sees them.
    target.functions.add_native("Q_INKEY", [](xb::Args) { return xb::Value(xb::screen().inkey(std::nullopt)); });
  }

  /// Declares public variables in the current runtime (NIL) that a script assigns, so that they outlive its run.
  void declare(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) xb::rt().variables.declare_public(name);
  }

  Outcome run(const std::string& text) {
    xb::Value code;
    Outcome outcome;
    outcome.ran = PRG_EXEC({text}, xb::Out<std::string>(&code));
    outcome.code = code.is_text() ? code.text() : "<not set>";
    return outcome;
  }

  xb::Value value(std::string_view name) {
    const xb::Cell cell = xb::rt().variables.find(name);
    return cell ? *cell : xb::Value("<undefined>");
  }

  /// The message of the end that running the text leads to, or "" when it does not end.
  std::string end_message(const std::string& text, int level = 2) {
    return end_message_of([&] { run(text); }, level);
  }

  /// The message of the end that `work` leads to (level 1 unless told otherwise).
  template <class F>
  std::string end_message_of(F work, int level = 1) {
    const Ended ended = run_to_end(work);
    EXPECT_EQ(ended.exit_code, level);
    const std::string prefix = "EROARE: ";
    return ended.message.starts_with(prefix) ? ended.message.substr(prefix.size()) : ended.message;
  }

  xb::Runtime runtime;
  xb::test::TempFolder folder;

 private:
  static xb::Value shown(std::string_view function, xb::Args args) {
    const xb::Value& text = args.empty() ? xb::Value() : args[0].deref();
    screen().messages.push_back(std::string(function) + ": " + (text.is_text() ? text.text() : "?"));
    return xb::Value(" ");
  }
};

}  // namespace qkit::testing
