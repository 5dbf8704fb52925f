// Moving over the records that pass the file window's filters, inside the range of its seek
// text: the filter test, the range tests, skipping and positioning.
#include <cstdlib>

#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/compare.hpp"
#include "ui/bottom_line.hpp"
#include "ui/screen_guards.hpp"

namespace qkit {

namespace {

/// The wait text appears from this skipped record on.
constexpr int kSkipsBeforeWaitText = 10;
constexpr unsigned char kHighestByte = 0xFF;

/// The seek column's value compared over the length of the seek text (0 without a seek text).
int against_seek_text(const FileWindow& fw) {
  const std::string seek = fw.seek_text();
  if (seek.empty()) return 0;
  const Value value = fw.column(static_cast<std::size_t>(fw.state().seek_column())).current_value();
  return xb::compare(value, Value(seek), false).value_or(0);
}

bool evaluates_true(const Value& v) { return v.is_logical() && v.logical(); }

/// The wait text on the bottom line once a positioning has skipped enough records.
class SkipWait {
 public:
  void skipped() {
    if (++count_ == kSkipsBeforeWaitText) {
      saved_.emplace();
      Q_MESHLP(xb::OrEmpty<std::string>{wait_text()}, std::nullopt);
    }
  }
  ~SkipWait() {
    if (saved_) saved_->restore();
  }

 private:
  int count_ = 0;
  std::optional<SavedBottomRow> saved_;
};

/// The smallest key above every key that begins with `text`; none when the text holds only
/// the highest byte.
std::optional<std::string> key_above(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) == kHighestByte) text.pop_back();
  if (text.empty()) return std::nullopt;
  text.back() = static_cast<char>(static_cast<unsigned char>(text.back()) + 1);
  return text;
}

bool passes(const FileWindow& fw, const Value& area) { return QF_FILTER(fw.w, area); }

}  // namespace

bool QF_FILTER(Window w, Value area) {
  const FileWindow fw(w);
  const AreaUse use = area_use(area);
  if (use == AreaUse::Interruptible) check_key(fw);
  const WindowArea selected(fw, use);
  if (!fw.filters()) return true;
  const List<FColumn> columns = fw.columns();
  for (std::size_t i = 1; i <= columns.size(); ++i) {
    const FColumn column = columns[i];
    const std::string text = column.filter_text();
    const BlockPtr filter = column.filter_block();
    if (text.empty() || !filter) continue;
    if (!evaluates_true(xb::eval_block(Value(filter), {column.current_value(), Value(text)}))) return false;
  }
  return true;
}

bool QF_BOF(Window w, Value area) {
  const FileWindow fw(w);
  const WindowArea selected(fw, area_use(area));
  const xb::DbfArea* table = fw.area();
  if (!table) return true;
  if (table->bof()) return true;
  if (table->eof() || fw.seek_text().empty()) return false;
  return against_seek_text(fw) < 0;
}

bool QF_EOF(Window w, Value area) {
  const FileWindow fw(w);
  const WindowArea selected(fw, area_use(area));
  const xb::DbfArea* table = fw.area();
  if (!table || table->eof()) return true;
  if (fw.seek_text().empty()) return false;
  return against_seek_text(fw) > 0;
}

int QF_SKIP(xb::Opt<int> count, Window w, Value area) {
  const FileWindow fw(w);
  const AreaUse use = area_use(area);
  const WindowArea selected(fw, use);
  const Value inner = use == AreaUse::Interruptible ? Value(true) : Value(false);
  xb::DbfArea* table = fw.area();
  const int wanted = count.value_or(1);
  if (!table || wanted == 0) return 0;
  const int direction = wanted > 0 ? 1 : -1;
  const auto at_limit = [&] { return direction > 0 ? QF_EOF(w, Value(false)) : QF_BOF(w, Value(false)); };
  int moves = 0;
  for (int step = 0; step < std::abs(wanted); ++step) {
    table->skip(direction);
    while (!at_limit() && !passes(fw, inner)) table->skip(direction);
    if (at_limit()) break;
    ++moves;
  }
  return moves * direction;
}

void QF_GOTOP(Window w, Value area) {
  const FileWindow fw(w);
  const AreaUse use = area_use(area);
  const WindowArea selected(fw, use);
  const Value inner = use == AreaUse::Interruptible ? Value(true) : Value(false);
  xb::DbfArea* table = fw.area();
  if (!table) return;
  const std::string seek = fw.seek_text();
  if (seek.empty()) {
    table->go_top();
  } else {
    table->seek(Value(seek), true, false);
  }
  SkipWait wait;
  while (!QF_EOF(w, Value(false)) && !passes(fw, inner)) {
    table->skip(1);
    wait.skipped();
  }
}

void QF_GOBOTTOM(Window w, Value area) {
  const FileWindow fw(w);
  const AreaUse use = area_use(area);
  const WindowArea selected(fw, use);
  const Value inner = use == AreaUse::Interruptible ? Value(true) : Value(false);
  xb::DbfArea* table = fw.area();
  if (!table) return;
  const std::optional<std::string> above = key_above(fw.seek_text());
  if (fw.seek_text().empty() || !above) {
    table->go_bottom();
  } else {
    // The first key above the range, and one back: the last record that may lie inside it.
    table->seek(Value(*above), true, false);
    table->skip(-1);
  }
  const std::uint32_t reached = table->record_number();
  SkipWait wait;
  while (!QF_BOF(w, Value(false)) && !passes(fw, inner)) {
    table->skip(-1);
    wait.skipped();
  }
  if (QF_BOF(w, Value(false)) && !table->bof()) table->go_to(reached);
}

bool outside_range(const FileWindow& fw) { return against_seek_text(fw) != 0; }

std::string Q_NEXTSTR(xb::TextOrEmpty text) { return key_above(*text).value_or(*text); }

}  // namespace qkit
