// The one-field input dialog Q_GETPARAM: a small get window that asks for one value, with
// an optional title, a label before the field, an F1 help and a VALID test given as
// expression texts. Stored scripts call it by name.
#include "ui/parameter_dialog.hpp"

#include <algorithm>
#include <memory>

#include "base/quit.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/picture.hpp"
#include "ui/blocks.hpp"
#include "ui/get_window.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kValueVariable = "SPARAM";
constexpr std::string_view kFieldName = "sParam";
constexpr std::string_view kType = "O";
constexpr std::string_view kPalette = "GET";
constexpr std::string_view kAlwaysValid = ".T.";
constexpr std::string_view kLabelEnd = ":";

constexpr std::string_view kBadTitle = "parametru titlu, functia: q_GParam()";
constexpr std::string_view kBadFieldTitle = "parametru titlu cimp, functia: q_GParam()";
constexpr std::string_view kBadHelp = "parametru formula ajutor, functia: q_GParam()";
constexpr std::string_view kBadValid = "parametru formula validare, functia: q_GParam()";

/// A value of another type is asked for as this many blanks.
constexpr std::size_t kBlankValueLength = 20;
/// The label shows at most this many characters of the field title.
constexpr std::size_t kLabelLength = 20;
constexpr int kHeight = 5;
constexpr int kTitledHeight = 7;
constexpr int kWidthWithoutPicture = 50;
/// The frame, a blank before the field and one after it.
constexpr int kFieldMargins = 3;
/// A title needs the frame and a blank on either side.
constexpr int kTitleMargins = 4;
/// The row of the label and the field, and the column of the label.
constexpr int kFieldRow = 1;
constexpr int kLabelColumn = 1;

bool editable(const Value& v) { return v.is_text() || v.is_number() || v.is_date() || v.is_logical(); }

/// NIL, or a text that is empty or compiles; anything else ends the program with `message`.
std::string expression_argument(const Value& given, std::string_view message) {
  if (given.is_nil()) return {};
  if (!given.is_text() || (!given.text().empty() && !xb::try_compile(given.text()))) Q_END(Level::Fatal, message);
  return given.text();
}

/// An empty corner (NIL or 0) is centred on the screen.
int corner_or_centre(const Value& given, int free_room) {
  if (given.is_number() && given.num() != 0) return static_cast<int>(given.num());
  return free_room / 2;
}

}  // namespace

bool Q_GETPARAM(xb::Out<Value> value, Value title, Value field_title, Value help, Value valid, Value picture, Value top,
                Value left) {
  const Value given = value.given();
  const xb::Cell variable = xb::rt().variables.declare_private(
      kValueVariable, editable(given) ? given : Value(std::string(kBlankValueLength, ' ')));
  const std::string mask = picture.text_or_empty();

  if (!title.is_nil() && !title.is_text()) Q_END(Level::Fatal, kBadTitle);
  if (!field_title.is_nil() && !field_title.is_text()) Q_END(Level::Fatal, kBadFieldTitle);
  const std::string help_text = expression_argument(help, kBadHelp);
  const std::string valid_text = expression_argument(valid, kBadValid);

  // The field starts after the label, when there is one, and the window fits the field.
  const std::string label = field_title.is_text() ? field_title.text().substr(0, kLabelLength) : std::string();
  const int field_column = field_title.is_text() ? static_cast<int>(label.size()) + kFieldMargins : kLabelColumn;
  const int height = title.is_nil() ? kHeight : kTitledHeight;
  // The width of the value through the picture, or 50; a label adds its own width and the
  // field's margins. A field of a picture gets its margins without a label too, so that the
  // frame never covers it.
  int width = picture.is_text() ? static_cast<int>(xb::transform(*variable, xb::Picture::parse(mask)).size())
                                : kWidthWithoutPicture;
  if (field_title.is_text() || picture.is_text()) width += field_column + kFieldMargins;
  if (title.is_text() && !title.text().empty())
    width = std::max(width, static_cast<int>(title.text().size()) + kTitleMargins);

  xb::Screen& screen = xb::screen();
  const int window_top = corner_or_centre(top, screen.max_row() - height);
  const int window_left = corner_or_centre(left, screen.max_col() - width);

  std::vector<Value> form;
  if (field_title.is_text())
    form.push_back(Value::array(
        {Value(kFieldRow), Value(kLabelColumn), constant_block(Value(label + std::string(kLabelEnd))), Value()}));
  const bool with_help = !help_text.empty();
  const xb::InputFieldPtr field = new_form_field(kFieldRow, field_column, variable, std::string(kFieldName), mask,
                                                 standard_hint(with_help ? kHintF1Esc : kHintEsc),
                                                 with_help ? Value(xb::compile_block(help_text)) : Value());
  field->set_post_block(Value(xb::compile_block(valid_text.empty() ? kAlwaysValid : valid_text)));
  const Value get{xb::ObjectPtr(field)};
  Q_SETGETSTATUS(get, static_cast<int>(GetStatus::ToFill), {true}, {true});
  form.push_back(get);

  const Window w(Q_NEWGETWINDOW(std::string(kType), Value(window_top), Value(window_left),
                                Value(window_top + height - 1), Value(window_left + width - 1), title, Value(kPalette),
                                Value::array(std::move(form)), Value::array({Value(1)})));
  const Value result = Q_POPUPWINDOW(w, std::nullopt);
  value = *variable;
  return result.is_logical() && result.logical();
}

void register_parameter_dialog(xb::FunctionTable& table) { table.add<Q_GETPARAM>("Q_GETPARAM"); }

XB_MODULE(register_parameter_dialog);

}  // namespace qkit
