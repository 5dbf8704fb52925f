// MEMOEDIT and its editor class TMemoEditor: the text editor with a key handler that
// watches and steers the edit.
//
// The handler is a function named by MEMOEDIT's caller. The editor calls it with (mode,
// text line, text column from 0, editor) at the start (mode 3, again until it answers 0
// or NIL), when idle after a key (0), and for a key the editor did not take or that
// belongs to the handler (1 text unchanged, 2 changed); what it answers is performed as a
// return code (see HandleUdf). The key it acts on is LASTKEY(). Handler and editor speak
// through the keyboard buffer too: the keys a handler stuffs are the editor's next keys.
//
// While the memory variable LSCROLL is true the editor polls the keyboard every 0.05
// seconds and calls the handler even when no key came (a drag past the window's edge).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/screen/text_editor.hpp"
#include "runtime/values/value.hpp"

namespace qkit {

/// The modes in which the key handler is called.
enum class HandlerMode { Idle = 0, KeptKey = 1, KeptKeyChanged = 2, Start = 3 };

/// The handler's return codes that are not keys.
namespace udf_code {
inline constexpr int Default = 0;
inline constexpr int Ignore = 32;
inline constexpr int Data = 33;
inline constexpr int ToggleWrap = 34;
inline constexpr int ToggleScroll = 35;
inline constexpr int WordRight = 100;
inline constexpr int BottomEnd = 101;
inline constexpr int Nothing = 110;
}  // namespace udf_code

class TMemoEditor : public xb::TextEditor, public xb::ObjectData {
 public:
  /// Made through make_memo_editor, which gives the object its script handle.
  TMemoEditor(std::string_view text, xb::EditorSetup setup);

  // The key lists, as the class holds them.
  static const std::vector<int>& edit_keys();
  static const std::vector<int>& configurable_keys();
  static const std::vector<int>& mouse_keys();
  static const std::vector<int>& extended_keys();

  /// Sets the key lists and the handler (a text; anything else means none), then runs the
  /// handler's start calls.
  void MemoInit(xb::Value handler);
  /// The key loop, until the exit flag is set.
  void Edit();
  /// A key that the editor left to the handler.
  void KeyboardHook(int key);
  bool ExistUdf() const { return handler_.has_value(); }
  /// Performs the handler's answer for the key; `performed` when the editor already did.
  void HandleUdf(int key, xb::Value code, bool performed);
  /// Calls the handler in the mode; NIL without one.
  xb::Value CallUdf(int mode);

  /// The procedure and line that key blocks are told about.
  void set_caller(std::string caller, int line) {
    caller_ = std::move(caller);
    caller_line_ = line;
  }

  void edit() override { Edit(); }
  void keyboard_hook(int key) override { KeyboardHook(key); }

  // Scripts: members and methods.
  std::string class_name() const override { return "TMEMOEDITOR"; }
  xb::Value get(std::string_view member) override;
  void set(std::string_view member, xb::Value value) override;
  xb::Value call(std::string_view method, xb::Args args) override;
  bool has(std::string_view name) const override;

  /// The script handle of this object.
  xb::ObjectPtr handle() const { return self_.lock(); }

 private:
  friend std::shared_ptr<TMemoEditor> make_memo_editor(std::string_view text, xb::EditorSetup setup);

  /// Whether the memory variable LSCROLL is a true logical.
  static bool scrolling();
  int read_key(std::optional<int>& carried);
  /// Runs the key block set for the key, if any; a key it left waiting is carried over.
  bool run_key_block(int key, std::optional<int>& carried);
  void handle_key(int key, bool block_ran);
  /// The mode in which a key of the lists is reported to the handler.
  int report_mode(int key) const;
  /// The base editor's action for a key the handler let through.
  void perform_for_handler(int key);

  std::optional<std::string> handler_;
  std::string caller_;
  int caller_line_ = 0;
  std::weak_ptr<xb::ObjectData> self_;
};

/// A new editor on the text.
std::shared_ptr<TMemoEditor> make_memo_editor(std::string_view text, xb::EditorSetup setup);

/// MEMOEDIT(cString, nTop, nLeft, nBottom, nRight, lEditMode, cUserFunction, nLineLength,
/// nTabSize, nTextBuffRow, nTextBuffColumn, nWindowRow, nWindowColumn): the edited text
/// when the user saved, else the text passed in.
xb::Value MEMOEDIT(xb::Args args);
/// The class (no arguments) or a new editor made with the arguments of its constructor.
xb::Value TMEMOEDITOR(xb::Args args);

void register_memo_editor(xb::FunctionTable& table);

}  // namespace qkit
