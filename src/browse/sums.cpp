// The sum of a numeric column and the count of the passing records, each in a small window
// over the file window; a key breaks the walk off and the partial result stays.
#include <algorithm>

#include "base/safe_text.hpp"
#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/palettes.hpp"
#include "ui/window_kinds.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kWindowType = "mO";
constexpr std::string_view kWaitHint = "Asteptati !";
constexpr std::string_view kContinueHint = "Apasati orice pentru continuare";
constexpr std::string_view kTitleTail = "   Nr.articole      Media ";
constexpr std::string_view kTitleHead = "Suma ";
constexpr int kTitleWidth = 32;
/// The totals are drawn again after every so many records.
constexpr int kDrawEvery = 100;

// The sum window: its size and place.
constexpr int kSumHeight = 8;
constexpr int kSumWidth = 62;
constexpr int kSumAboveBottom = 11;
constexpr int kHalfSumWidth = 31;
constexpr int kHighestTop = 4;
constexpr int kLeftmost = 2;
// The totals: rows below XUP and columns right of XLEFT.
constexpr int kTotalRow = 3;
constexpr int kRuleRow = 4;
constexpr int kPositiveRow = 5;
constexpr int kNegativeRow = 6;
constexpr int kZeroRow = 7;
constexpr int kLabelColumn = 2;
constexpr int kRuleColumn = 1;
constexpr int kRuleWidth = 61;
constexpr int kSumColumn = 19;
constexpr int kCountColumn = 38;
constexpr int kAverageColumn = 46;
constexpr std::string_view kCountPicture = "9999999";
constexpr std::string_view kAmountPicture = "999999999999.99";
constexpr std::string_view kWholeAmountPicture = "999999999999999";
constexpr int kAmountDigits = 14;

// The count window.
constexpr int kCountHeight = 4;
constexpr int kCountWidth = 40;
constexpr int kCountAboveBottom = 6;
constexpr std::string_view kCountLabel = "Numar articole selectate: ";
constexpr int kCountLabelWidth = 11;
constexpr int kCountValueColumn = 27;
constexpr std::string_view kRunningCountPicture = "999,999,999";

namespace var {
constexpr std::string_view Up = "XUP";
constexpr std::string_view Left = "XLEFT";
constexpr std::string_view PlusSum = "XSUMPLUS";
constexpr std::string_view PlusCount = "XNRPLUS";
constexpr std::string_view MinusSum = "XSUMMINUS";
constexpr std::string_view MinusCount = "XNRMINUS";
constexpr std::string_view ZeroCount = "XNRZERO";
}  // namespace var

xb::Screen& scr() { return xb::screen(); }

double number_of(std::string_view name) {
  const xb::Cell cell = xb::rt().variables.find(name);
  return cell && cell->is_number() ? cell->num() : 0;
}

void add_to(std::string_view name, double amount) {
  if (const xb::Cell cell = xb::rt().variables.find(name)) *cell = Value(number_of(name) + amount);
}

std::string through(double value, std::string_view picture) {
  const Value text = xb::call_function("TRANSFORM", {Value(value), Value(picture)});
  return text.text_or_empty();
}

std::string amount_picture(const Value& decimals) {
  if (!decimals.is_number()) return std::string(kAmountPicture);
  const int d = static_cast<int>(decimals.num());
  if (d == 0) return std::string(kWholeAmountPicture);
  return std::string(static_cast<std::size_t>(std::max(kAmountDigits - d, 1)), '9') + "." +
         std::string(static_cast<std::size_t>(d), '9');
}

double average(double sum, double count) { return count > 0 ? sum / count : 0; }

/// Walks the passing records from the first with key checks; a key breaks off with the
/// refusal signal. Gives back the record the walk started from.
template <class Visit>
void walk_passing(const FileWindow& fw, Visit visit) {
  xb::DbfArea* table = fw.area();
  const std::uint32_t remembered = table->record_number();
  try {
    QF_GOTOP(fw.w, Value(true));
    for (int counted = 1; !QF_EOF(fw.w, Value(false)); ++counted) {
      visit(counted);
      QF_SKIP(1, fw.w, Value(true));
    }
  } catch (const KeyBreak&) {
    refuse();
  }
  table->go_to(remembered);
}

bool ended_with_esc(const FileWindow& fw) { return fw.w.last_key().get() == key::Esc; }

void wait_for_any_key() {
  Q_MESHLP(xb::OrEmpty<std::string>{std::string(kContinueHint)}, std::nullopt);
  Q_INKEY(0, std::nullopt);
}

}  // namespace

Value AREZECIMALE(xb::TextOrEmpty picture) {
  const std::string& text = *picture;
  if (text.find_first_not_of("9.") != std::string::npos) return Value();
  const std::size_t point = text.rfind('.');
  return Value(point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1));
}

void X_SAYSUMCOL(Value decimals) {
  const int up = static_cast<int>(number_of(var::Up));
  const int left = static_cast<int>(number_of(var::Left));
  const std::string amount = amount_picture(decimals);
  const double plus = number_of(var::PlusSum);
  const double minus = number_of(var::MinusSum);
  const double plus_count = number_of(var::PlusCount);
  const double minus_count = number_of(var::MinusCount);
  const double zero_count = number_of(var::ZeroCount);
  const double all = plus_count + minus_count + zero_count;
  const auto at = [&](int row, int col, std::string_view text) {
    scr().write(up + row, left + col, text, scr().current_colour());
  };
  const auto line = [&](int row, std::string_view label, double sum, double count, bool with_sum) {
    at(row, kLabelColumn, label);
    if (with_sum) at(row, kSumColumn, through(sum, amount));
    at(row, kCountColumn, through(count, kCountPicture));
    if (with_sum) at(row, kAverageColumn, through(average(sum, count), amount));
  };
  line(kTotalRow, "TOTAL:", plus + minus, all, true);
  at(kRuleRow, kRuleColumn, std::string(kRuleWidth, '-'));
  line(kPositiveRow, "d.c. pozitive", plus, plus_count, true);
  line(kNegativeRow, "     negative", minus, minus_count, true);
  line(kZeroRow, "     zero", 0, zero_count, false);
}

void QF_SUMCOL(Window w) {
  const FileWindow fw(w);
  const std::optional<FColumn> column = fw.current_column();
  if (!column || !fw.area()) return;
  const xb::PrivateFrame frame(xb::rt().variables);
  xb::Variables& vars = xb::rt().variables;
  for (std::string_view name : {var::PlusSum, var::PlusCount, var::MinusSum, var::MinusCount, var::ZeroCount})
    vars.declare_private(name, Value(0));
  const Value decimals = AREZECIMALE({column->picture().get()});
  const xb::Rect area = w.rect();
  const int up = std::max(area.bottom - kSumAboveBottom, kHighestTop);
  const int left = std::max(area.left + (area.right - area.left) / 2 - kHalfSumWidth, kLeftmost);
  vars.declare_private(var::Up, Value(up));
  vars.declare_private(var::Left, Value(left));

  const std::string title = std::string(kTitleHead) + std::string(xb::trim(column->heading().get()));
  Window sum(Q_NEWWINDOW(
      std::string(kWindowType), Value(up), Value(left), Value(up + kSumHeight), Value(left + kSumWidth),
      Value(Q_PADL(Value(title), kTitleWidth, {}) + std::string(kTitleTail)), Value(), Value(), Value(), Value()));
  sum.paint_hook().raw() = xb::make_block([decimals](xb::Args) {
    X_SAYSUMCOL(decimals);
    return Value();
  });
  Q_BEGWINDOW(sum, std::nullopt);
  Q_MESHLP(xb::OrEmpty<std::string>{std::string(kWaitHint)}, std::nullopt);
  walk_passing(fw, [&](int counted) {
    const Value value = column->current_value();
    const double amount = value.is_number() ? value.num() : 0;
    if (amount < 0) {
      add_to(var::MinusSum, amount);
      add_to(var::MinusCount, 1);
    } else if (amount > 0) {
      add_to(var::PlusSum, amount);
      add_to(var::PlusCount, 1);
    } else {
      add_to(var::ZeroCount, 1);
    }
    if (counted % kDrawEvery == 0) X_SAYSUMCOL(decimals);
  });
  if (!ended_with_esc(fw)) {
    X_SAYSUMCOL(decimals);
    wait_for_any_key();
  }
  Q_ENDWINDOW(sum, std::nullopt);
}

void QF_NUMCOL(Window w) {
  const FileWindow fw(w);
  if (!fw.area()) return;
  const int top = std::max(w.rect().bottom - kCountAboveBottom, kHighestTop);
  const int left = Q_WLEFT(kCountWidth);
  Window count(Q_NEWWINDOW(std::string(kWindowType), Value(top), Value(left), Value(top + kCountHeight),
                           Value(left + kCountWidth), Value(), Value(), Value(), Value(), Value()));
  Q_BEGWINDOW(count, std::nullopt);
  Q_MESHLP(xb::OrEmpty<std::string>{std::string(kWaitHint)}, std::nullopt);
  const auto write = [&](int col, std::string_view text) {
    scr().write(top + 1, left + col, text, scr().current_colour());
  };
  write(1, std::string(kCountLabel) + Q_PADL(Value(0), kCountLabelWidth, {}));
  int passing = 0;
  walk_passing(fw, [&](int counted) {
    passing = counted;
    if (counted % kDrawEvery == 0) write(kCountValueColumn, through(counted, kRunningCountPicture));
  });
  if (!ended_with_esc(fw)) {
    write(kCountValueColumn, through(passing, kRunningCountPicture));
    wait_for_any_key();
  }
  Q_ENDWINDOW(count, std::nullopt);
}

void register_sums(xb::FunctionTable& table) {
  table.add<AREZECIMALE>("AREZECIMALE");
  table.add<X_SAYSUMCOL>("X_SAYSUMCOL");
}

XB_MODULE(register_sums);

}  // namespace qkit
