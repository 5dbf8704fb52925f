// The seek column: the indexed column whose filter text also bounds the records visited, so
// that a typed code prefix narrows a large table at index speed. Chosen at layout, on a move
// to another column and when a filter text becomes empty.
#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

constexpr int kKeepOrder = -1;
constexpr int kNaturalOrder = 0;

/// The first column after `from` (cyclically, `step` at a time) that is reachable.
std::optional<int> reachable_from(const FileWindow& fw, int from, int step) {
  const int count = static_cast<int>(fw.column_count());
  if (count == 0) return std::nullopt;
  int at = from;
  for (int tries = 0; tries < count; ++tries) {
    at = ((at - 1 + step) % count + count) % count + 1;
    if (fw.column(static_cast<std::size_t>(at)).reachable()) return at;
  }
  return std::nullopt;
}

bool has_text(const FColumn& column) { return !column.filter_text().get().empty(); }

/// The first indexed column with a filter text (other than `except`), when there is one.
std::optional<int> first_indexed_with_text(const FileWindow& fw, int except = 0) {
  for (std::size_t i = 1; i <= fw.column_count(); ++i) {
    const FColumn column = fw.column(i);
    if (static_cast<int>(i) != except && column.indexed() && has_text(column)) return static_cast<int>(i);
  }
  return std::nullopt;
}

/// Switches the area's order to the seek value's.
void follow_seek(const FileWindow& fw, int seek) {
  fw.state().seek_column() = seek;
  xb::DbfArea* table = fw.area();
  if (!table || seek == kKeepOrder) return;
  table->set_order(seek == kNaturalOrder ? 0 : fw.column(static_cast<std::size_t>(seek)).order().get().value_or(0));
}

/// A changed seek value: the order follows, the caller keeps it and the window redraws.
void change_seek(const FileWindow& fw, int seek) {
  if (seek == fw.state().seek_column()) return;
  follow_seek(fw, seek);
  if (const xb::DbfArea* table = fw.area()) fw.caller().order() = table->order();
  fw.w.stable().raw() = Value(false);
}

std::optional<int> candidate(const FileWindow& fw, std::optional<int> preset) {
  std::optional<int> first_indexed;
  for (std::size_t i = 1; i <= fw.column_count(); ++i) {
    const FColumn column = fw.column(i);
    if (!column.indexed()) continue;
    if (!first_indexed) first_indexed = static_cast<int>(i);
    if (has_text(column) && (!preset || column.order().get() == preset)) return static_cast<int>(i);
  }
  return first_indexed;
}

int order_as_seek(const FColumn& column) {
  const std::optional<int> order = column.order();
  if (!order) return kKeepOrder;
  return *order == 0 ? kNaturalOrder : kKeepOrder;
}

}  // namespace

void QF_NEARCOL(Window w) {
  const FileWindow fw(w);
  FileCallerState caller = fw.caller();
  std::optional<int> current;
  if (const std::optional<FColumn> column = fw.current_column()) {
    current = column->reachable() ? std::optional<int>(caller.column()) : reachable_from(fw, caller.column(), 1);
  }
  if (current) caller.column() = *current;
  const std::optional<int> found = candidate(fw, caller.order());
  int seek = kKeepOrder;
  if (current) {
    const FColumn column = fw.column(static_cast<std::size_t>(*current));
    if (!found) {
      seek = order_as_seek(column);
    } else if (!has_text(fw.column(static_cast<std::size_t>(*found)))) {
      const std::optional<int> order = column.order();
      seek = !order ? *found : *order == 0 ? kNaturalOrder : *current;
    } else {
      seek = *found;
    }
  } else {
    seek = found.value_or(kKeepOrder);
  }
  follow_seek(fw, seek);
}

void QF_NEXTCOL(Window w, int step) {
  const FileWindow fw(w);
  FileCallerState caller = fw.caller();
  const int target = caller.column() + step;
  if (target < 1 || static_cast<std::size_t>(target) > fw.column_count()) return;
  caller.column() = target;
  const FColumn column = fw.column(static_cast<std::size_t>(target));
  const int seek = fw.state().seek_column();
  const bool seek_has_text = seek > 0 && has_text(fw.column(static_cast<std::size_t>(seek)));
  const std::optional<int> other = seek > 0 ? first_indexed_with_text(fw, seek) : std::nullopt;
  if (seek <= 0 || (!seek_has_text && !other)) {
    if (column.indexed()) {
      change_seek(fw, target);
    } else if (column.order().get() == 0) {
      change_seek(fw, kNaturalOrder);
    }
  } else if (!seek_has_text) {
    change_seek(fw, *other);
  }
}

void QF_SAMECOL(Window w) {
  const FileWindow fw(w);
  const std::optional<FColumn> column = fw.current_column();
  if (!column || !column->indexed()) return;
  if (const std::optional<int> other = first_indexed_with_text(fw)) change_seek(fw, *other);
}

void move_column(const FileWindow& fw, int step) {
  const int current = fw.caller().column();
  if (const std::optional<int> target = reachable_from(fw, current, step)) QF_NEXTCOL(fw.w, *target - current);
  draw_filter_row(fw);
}

void leave_locked_column(const FileWindow& fw) {
  const std::optional<FColumn> column = fw.current_column();
  if (!column || !column->locked()) return;
  const int current = fw.caller().column();
  if (const std::optional<int> target = reachable_from(fw, current, -1)) QF_NEXTCOL(fw.w, *target - current);
}

}  // namespace qkit
