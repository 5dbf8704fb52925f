// The input field (GETNEW): one value edited on the screen through a picture.
//
// The field reads and writes its variable through a block ({|x| IIF(x == NIL, var, var := x)}).
// While it has the focus it edits a buffer: the value written through the edit template, one
// character a template place, the literals between them standing still. The template is the
// picture's own, or one made from the value: a row of X for a text, 9s with the point for a
// number, the date format with 9s for a date, "L" for a logical. The caret stands only on
// places; when typing moves it past the last place the field has "typed out", which tells a
// reader to go on to the next field. Leaving the field (assign) reads the value back from the
// buffer; a text longer than its template keeps the characters the template did not show.
//
// Numbers are typed from the left: the first character typed on a field just entered clears
// it (as the picture function K does for every type), "." lines the integer part up before
// the point and the caret goes after it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/screen/colour.hpp"
#include "runtime/values/picture.hpp"
#include "runtime/values/value.hpp"

namespace xb {

class InputField : public ObjectData, public std::enable_shared_from_this<InputField> {
 public:
  InputField(int row, int col, Value block, std::string name, std::string picture, std::string colours);

  std::string class_name() const override { return "GET"; }
  Value get(std::string_view name) override;
  void set(std::string_view name, Value value) override;
  Value call(std::string_view method, Args args) override;
  bool has(std::string_view name) const override;

  // --- The variable.
  Value var_get() const;
  void var_put(const Value& value);
  /// The value the buffer stands for (NIL without the focus).
  Value untransform() const;
  /// Writes the buffer's value into the variable, while the field has the focus.
  void assign();

  // --- Focus.
  void set_focus();
  void kill_focus();
  /// The buffer again from the variable, the caret on the first place; `changed` stays.
  void reset();
  /// The buffer again from the variable, the caret where it was.
  void update_buffer();
  /// Back to the value the field had when it got the focus, in the buffer and the variable.
  void undo();

  // --- Caret. Each move also ends the clearing of the first typed character.
  void left();
  void right();
  void home();
  void end();
  void word_left();
  void word_right();
  /// In a number: the integer part typed so far lined up before the point, the caret after it.
  void to_dec_pos();

  // --- Typing and deleting. A character the template place refuses sets `rejected`.
  void insert(char c);
  void over_strike(char c);
  void backspace();
  void delete_char();
  void del_end();
  void del_left();
  void del_right();
  void del_word_left();
  void del_word_right();

  /// Writes the field: the buffer with the focus, else the value through the picture.
  void display();

  /// Whether a typed code is a character the field takes at all: 32 to 127, and 128 to 255
  /// when the picture has the function x.
  bool takes_character(int code) const;

  // --- State.
  int row() const { return row_; }
  int col() const { return col_; }
  void set_row(int row) { row_ = row; }
  void set_col(int col) { col_ = col; }
  const std::string& name() const { return name_; }
  const std::string& picture_text() const { return picture_text_; }
  const Picture& picture() const { return picture_; }
  const std::string& buffer() const { return buffer_; }
  /// The caret, 1-based; one past the buffer once the field has typed out.
  int pos() const { return static_cast<int>(pos_) + 1; }
  bool changed() const { return changed_; }
  void set_changed(bool changed) { changed_ = changed; }
  bool type_out() const { return type_out_; }
  bool rejected() const { return rejected_; }
  /// The type letter of the value being edited (of the variable without the focus).
  char type() const;
  const Value& original() const { return original_; }
  Value& cargo() { return cargo_; }
  const Value& pre_block() const { return pre_block_; }
  const Value& post_block() const { return post_block_; }
  void set_pre_block(Value block) { pre_block_ = std::move(block); }
  void set_post_block(Value block) { post_block_ = std::move(block); }
  const std::string& colours() const { return colours_; }
  void set_colours(std::string list) { colours_ = std::move(list); }
  /// The columns the field takes on the screen.
  int width() const;

 private:
  /// The template and buffer for a value of the edited type.
  void prepare(const Value& value);
  std::string edit_mask(const Value& value) const;
  std::string edit_text(const Value& value) const;
  bool is_place(std::size_t i) const;
  std::optional<std::size_t> first_place() const;
  std::optional<std::size_t> last_place() const;
  std::optional<std::size_t> next_place(std::size_t from) const;
  std::optional<std::size_t> previous_place(std::size_t from) const;
  /// The last place of the run of places that `i` stands in.
  std::size_t run_end(std::size_t i) const;
  /// Moves the caret to place i, or past the end (typed out) when there is none.
  void go_to(std::optional<std::size_t> i);
  /// The first typed character of a field that clears: the places blanked, caret home.
  void clear_if_first();
  /// Removes the character at i, closing up its run of places.
  void remove_at(std::size_t i);
  void type_char(char c, bool inserting);
  bool is_number() const { return edit_type_ == Type::Number; }
  Attribute colour(bool selected) const;
  std::string shown() const;

  int row_;
  int col_;
  Value block_;
  std::string name_;
  std::string picture_text_;
  Picture picture_;
  std::string colours_;
  Value cargo_;
  Value pre_block_;
  Value post_block_;
  Value exit_state_;
  Value reader_;
  Value subscript_;

  bool focus_ = false;
  Type edit_type_ = Type::Nil;
  bool memo_ = false;
  Value original_;
  std::string mask_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t scroll_ = 0;  ///< the first buffer column shown under a scrolling width
  bool changed_ = false;
  bool clear_ = false;
  bool type_out_ = false;
  bool rejected_ = false;
};

using InputFieldPtr = std::shared_ptr<InputField>;

/// The input field a value holds, or null.
InputFieldPtr input_field_of(const Value& value);

}  // namespace xb
