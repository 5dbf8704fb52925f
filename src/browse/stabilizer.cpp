// The stabilizer: carries out the moves queued in the file window's state and redraws, a
// record at a time, so that a key can break the work off between two records.
#include <algorithm>

#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"
#include "ui/bottom_line.hpp"

namespace qkit {

namespace {

bool stable(const Window& w) {
  const Value& flag = w.stable().raw();
  return flag.is_logical() && flag.logical();
}
void set_stable(Window w, bool flag) { w.stable().raw() = Value(flag); }

Value inner_area(AreaUse use) { return Value(use == AreaUse::Interruptible); }

/// The record pointer back on the current record.
void back_to_current(const FileWindow& fw) {
  xb::DbfArea* table = fw.area();
  const int record = fw.state().record();
  if (table && record >= 1 && static_cast<std::uint32_t>(record) <= table->record_count())
    table->go_to(static_cast<std::uint32_t>(record));
}

void take_current(const FileWindow& fw) {
  if (const xb::DbfArea* table = fw.area()) fw.state().record() = static_cast<int>(table->record_number());
}

void remove_highlight(const FileWindow& fw) {
  const int row = fw.state().highlighted();
  if (row > 0) QF_DEHILITE(fw.w, Value(false), row);
}

void highlight(const FileWindow& fw) { QF_HILITE(fw.w, Value(false), fw.caller().row().get()); }

/// After a backward move that reached the range's start: forward onto its first passing record.
void forward_into_range(const FileWindow& fw, const Value& area) {
  xb::DbfArea* table = fw.area();
  if (table->bof() && !QF_EOF(fw.w, Value(false)) && QF_FILTER(fw.w, area)) return;
  QF_SKIP(1, fw.w, area);
}

void full_redraw(const FileWindow& fw, const Value& area) {
  xb::DbfArea* table = fw.area();
  FileWindowState state = fw.state();
  FileCallerState caller = fw.caller();
  back_to_current(fw);
  if (state.pending_jump() == 0) QF_REFRCURRENT(fw.w, area);
  take_current(fw);
  if (caller.row() > 0) {
    Q_MESHLP(xb::OrEmpty<std::string>{wait_text()}, std::nullopt);
    if (caller.row() > 1) {
      QF_SKIP(-(caller.row() - 1), fw.w, area);
      QF_REFRCURRENT(fw.w, area);
    }
    const int current = state.record();
    const int rows = state.rows();
    int row = 1;
    int last_drawn = 0;
    bool current_drawn = false;
    for (; row <= rows && !QF_EOF(fw.w, Value(false)); ++row) {
      last_drawn = static_cast<int>(table->record_number());
      if (last_drawn == current) {
        caller.row() = row;
        QF_HILITE(fw.w, Value(false), row);
        current_drawn = true;
      } else {
        QF_PUTLINE(fw.w, row);
      }
      QF_SKIP(1, fw.w, area);
    }
    for (int blank = row; blank <= rows; ++blank) blank_row(fw, blank);
    if (row > 1 && !current_drawn) {
      table->go_to(static_cast<std::uint32_t>(last_drawn));
      caller.row() = std::min(row - 1, rows);
      QF_HILITE(fw.w, Value(false), caller.row().get());
    }
  }
  if (caller.row() == 0) clear_list(fw);
  restore_bottom_line(fw);
  draw_filter_row(fw);
  back_to_current(fw);
}

void page_up(const FileWindow& fw, const Value& area) {
  FileWindowState state = fw.state();
  FileCallerState caller = fw.caller();
  remove_highlight(fw);
  if (QF_SKIP(-1, fw.w, area) == 0) {
    back_to_current(fw);
    if (caller.row() <= 1) {
      QF_REFRCURRENT(fw.w, area);
      highlight(fw);
      refuse();
      state.pending_lines() = 0;
    } else {
      caller.row() = 1;
      set_stable(fw.w, false);
    }
    return;
  }
  const int rows = state.rows();
  if (QF_SKIP(-(caller.row() - 1), fw.w, area) > -(caller.row() - 1) ||
      QF_SKIP(-(rows - 2), fw.w, area) > -(rows - 2) || QF_BOF(fw.w, Value(false)))
    forward_into_range(fw, area);
  caller.row() = 1;
  set_stable(fw.w, false);
  take_current(fw);
  state.pending_lines() = 0;
}

void page_down(const FileWindow& fw, const Value& area) {
  FileWindowState state = fw.state();
  FileCallerState caller = fw.caller();
  const int rows = state.rows();
  remove_highlight(fw);
  if (QF_SKIP(1, fw.w, area) == 0) {
    back_to_current(fw);
    if (caller.row() == rows && rows > 1) {
      scroll_list(fw, 1);
      caller.row() = rows - 1;
    } else {
      refuse();
    }
    highlight(fw);
    state.pending_lines() = 0;
    return;
  }
  const int wanted = rows - caller.row();
  const int more = QF_SKIP(wanted, fw.w, area);
  if (more < wanted) {
    if (QF_EOF(fw.w, Value(false))) QF_SKIP(-1, fw.w, area);
    caller.row() = caller.row() + more + 1;
  } else {
    caller.row() = 1;
    QF_SKIP(-1, fw.w, area);
  }
  set_stable(fw.w, false);
  take_current(fw);
  state.pending_lines() = 0;
}

void line_up(const FileWindow& fw, const Value& area) {
  FileCallerState caller = fw.caller();
  remove_highlight(fw);
  if (QF_SKIP(-1, fw.w, area) != 0) {
    caller.row() = caller.row() - 1;
    if (caller.row() < 1) {
      caller.row() = 1;
      scroll_list(fw, -1);
    }
    take_current(fw);
    highlight(fw);
    return;
  }
  back_to_current(fw);
  highlight(fw);
  refuse();
  fw.state().pending_lines() = 0;
}

void line_down(const FileWindow& fw, const Value& area) {
  FileCallerState caller = fw.caller();
  const int rows = fw.state().rows();
  remove_highlight(fw);
  if (QF_SKIP(1, fw.w, area) != 0) {
    caller.row() = caller.row() + 1;
    if (caller.row() > rows) {
      caller.row() = rows;
      scroll_list(fw, 1);
    }
    take_current(fw);
    highlight(fw);
    return;
  }
  back_to_current(fw);
  if (caller.row() == rows && rows > 1) {
    scroll_list(fw, 1);
    caller.row() = rows - 1;
    highlight(fw);
    return;
  }
  highlight(fw);
  refuse();
  fw.state().pending_lines() = 0;
}

/// One move; a key that breaks it off leaves the pointer, the cursor row and the highlight
/// as they were before it, and the move stays queued.
template <class Move>
void undoable(const FileWindow& fw, const Value& area, Move move) {
  const int record = fw.state().record();
  const int row = fw.caller().row();
  try {
    move(fw, area);
  } catch (const KeyBreak&) {
    fw.state().record() = record;
    fw.caller().row() = row;
    back_to_current(fw);
    if (row > 0) highlight(fw);
    throw;
  }
}

/// The moves queued, one at a time; a key check may add line moves meanwhile.
void apply_queue(const FileWindow& fw, AreaUse use) {
  FileWindowState state = fw.state();
  const Value area = inner_area(use);
  if (state.pending_jump() < 0) QF_HOME(fw.w, area, {true});
  if (state.pending_jump() > 0) QF_END(fw.w, area, {true});
  for (; state.pending_pages() < 0; state.pending_pages() = state.pending_pages() + 1) undoable(fw, area, page_up);
  for (; state.pending_pages() > 0; state.pending_pages() = state.pending_pages() - 1) undoable(fw, area, page_down);
  if (!stable(fw.w)) full_redraw(fw, area);
  state.pending_jump() = 0;
  while (state.pending_lines() != 0) {
    if (state.pending_lines() < 0) {
      undoable(fw, area, line_up);
      state.pending_lines() = std::min(state.pending_lines() + 1, 0);
    } else {
      undoable(fw, area, line_down);
      state.pending_lines() = std::max(state.pending_lines() - 1, 0);
    }
  }
  set_stable(fw.w, true);
}

bool queue_empty(const FileWindowState& state) {
  return state.pending_jump() == 0 && state.pending_pages() == 0 && state.pending_lines() == 0;
}

/// A jump: to the first (-1) or the last (1) passing record.
void jump(const FileWindow& fw, const Value& area, bool no_stabilize, int to) {
  const ActiveForWork active(fw.w);
  const AreaUse use = area_use(area);
  const WindowArea selected(fw, use);
  FileWindowState state = fw.state();
  FileCallerState caller = fw.caller();
  set_stable(fw.w, false);
  remove_highlight(fw);
  if (to < 0) {
    QF_GOTOP(fw.w, inner_area(use));
    caller.row() = QF_EOF(fw.w, Value(false)) ? 0 : 1;
  } else {
    QF_GOBOTTOM(fw.w, inner_area(use));
    caller.row() = QF_BOF(fw.w, Value(false)) ? 0 : std::max(state.rows() - 1, 1);
  }
  take_current(fw);
  state.pending_pages() = 0;
  state.pending_lines() = 0;
  if (!no_stabilize && use != AreaUse::Interruptible) {
    state.pending_jump() = 0;
    QF_STABILIZE(fw.w, Value(false));
  }
}

}  // namespace

void QF_STABILIZE(Window w, Value area) {
  const FileWindow fw(w);
  const AreaUse use = area_use(area);
  bool broken = false;
  bool activated = false;
  {
    const ActiveForWork active(w);
    activated = active.activated();
    const WindowArea selected(fw, use);
    try {
      apply_queue(fw, use);
    } catch (const KeyBreak&) {
      if (!queue_empty(fw.state())) set_stable(w, false);
      back_to_current(fw);
      broken = true;
    }
    if (activated || !area.is_nil()) draw_filter_row(fw);
  }
  if (broken && !activated) throw KeyBreak{};
}

void QF_REFRPOS(Window w, int record, Value area) {
  const FileWindow fw(w);
  FileWindowState state = fw.state();
  state.record() = record;
  state.pending_jump() = 0;
  state.pending_pages() = 0;
  state.pending_lines() = 0;
  set_stable(w, false);
  if (area_use(area) != AreaUse::Interruptible) QF_STABILIZE(w, area);
}

void QF_REFRCURRENT(Window w, Value area) {
  const FileWindow fw(w);
  const AreaUse use = area_use(area);
  const WindowArea selected(fw, use);
  const Value inner = inner_area(use);
  xb::DbfArea* table = fw.area();
  if (!table) return;
  const bool hidden_deleted = xb::rt().settings.deleted && table->deleted();
  const bool failing = table->eof() || outside_range(fw) || hidden_deleted || !QF_FILTER(w, inner);
  if (!failing) return;
  if (QF_BOF(w, Value(false))) {
    QF_SKIP(1, w, inner);
  } else {
    const std::uint32_t from = table->record_number();
    if (QF_SKIP(1, w, inner) == 0) {
      table->go_to(from);
      if (QF_SKIP(-1, w, inner) == 0 && !table->bof()) QF_SKIP(1, w, inner);
    }
  }
  FileCallerState caller = fw.caller();
  if (QF_EOF(w, Value(false)) || QF_BOF(w, Value(false))) {
    caller.row() = 0;
    clear_list(fw);
  } else if (caller.row() == 0) {
    caller.row() = 1;
  }
}

void QF_HOME(Window w, Value area, xb::OrEmpty<bool> no_stabilize) { jump(FileWindow(w), area, *no_stabilize, -1); }
void QF_END(Window w, Value area, xb::OrEmpty<bool> no_stabilize) { jump(FileWindow(w), area, *no_stabilize, 1); }

void QF_UP(Window w, Value area) {
  const FileWindow fw(w);
  const ActiveForWork active(w);
  const AreaUse use = area_use(area);
  const WindowArea selected(fw, use);
  line_up(fw, inner_area(use));
}

void QF_DOWN(Window w, Value area) {
  const FileWindow fw(w);
  const ActiveForWork active(w);
  const AreaUse use = area_use(area);
  const WindowArea selected(fw, use);
  line_down(fw, inner_area(use));
}

}  // namespace qkit
