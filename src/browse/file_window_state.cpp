// The file window's records and the guards its functions work under.
#include "browse/file_window.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "ui/bottom_line.hpp"
#include "ui/window_manager.hpp"

namespace qkit {

namespace {

constexpr std::string_view kWaitTextVariable = "Q_MESWAIT";

xb::Tables& tables() { return xb::rt().tables(); }

xb::ArrayPtr array_in(Slot<Value> slot) {
  if (!slot.raw().is_array()) slot.raw() = Value::array();
  return slot.raw().array_ptr();
}

}  // namespace

Value FColumn::current_value() const {
  const BlockPtr block = value_block();
  return block ? xb::eval_block(Value(block)) : Value();
}

FileWindowState FileWindow::state() const { return FileWindowState(array_in(w.kind_data())); }
FileCallerState FileWindow::caller() const { return FileCallerState(array_in(w.caller_state())); }

std::optional<FColumn> FileWindow::current_column() const {
  const int number = caller().column();
  if (number < 1 || static_cast<std::size_t>(number) > column_count()) return std::nullopt;
  return column(static_cast<std::size_t>(number));
}

int FileWindow::area_number() const {
  const Value area = caller().area();
  if (area.is_number()) return static_cast<int>(area.num());
  if (area.is_text()) {
    if (xb::WorkArea* found = tables().find_alias(area.text())) return found->number();
    return 0;
  }
  return tables().selected();
}

xb::DbfArea* FileWindow::area() const { return dynamic_cast<xb::DbfArea*>(tables().area(area_number())); }

std::string FileWindow::seek_text() const {
  const int seek = state().seek_column();
  if (seek < 1 || static_cast<std::size_t>(seek) > column_count()) return {};
  return column(static_cast<std::size_t>(seek)).filter_text();
}

AreaUse area_use(const Value& argument) {
  if (argument.is_nil()) return AreaUse::Select;
  return argument.is_logical() && argument.logical() ? AreaUse::Interruptible : AreaUse::Selected;
}

WindowArea::WindowArea(const FileWindow& fw, AreaUse use) {
  if (use != AreaUse::Select) return;
  previous_area_ = tables().selected();
  tables().select(fw.area_number());
  area_ = fw.area();
  if (!area_) return;
  selected_here_ = true;
  previous_order_ = area_->order();
  area_->set_order(fw.caller().order().get().value_or(previous_order_));
}

WindowArea::~WindowArea() {
  if (selected_here_ && area_) area_->set_order(previous_order_);
  if (previous_area_ != 0) tables().select(previous_area_);
}

ActiveForWork::ActiveForWork(const Window& w) {
  if (w.state() != WindowState::Created) return;
  previous_ = Q_DEACTWINDOW({false}, {true});
  Q_ACTWINDOW(w);
  activated_ = true;
}

ActiveForWork::~ActiveForWork() {
  if (!activated_) return;
  Q_DEACTWINDOW({false}, {true});
  if (const std::optional<Window> previous = window_of(previous_)) Q_ACTWINDOW(previous);
}

std::string wait_text() {
  const xb::Cell cell = xb::rt().variables.find(kWaitTextVariable);
  return cell && cell->is_text() ? cell->text() : std::string(kWaitText);
}

void refuse() { Q_BEEPKEY(Value()); }

}  // namespace qkit
