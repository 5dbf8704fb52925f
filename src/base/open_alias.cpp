/*
 * Tables are opened by alias through the descriptor catalogue, and later closed or put back as
 * they were. Q_USEALIAS looks up each alias, opens the table through Q_NETUSE and its indexes
 * through open_index, and notes in the caller's state array what it did; Q_CLOSEALIAS walks that
 * array backwards to undo it. Both kinds of open run inside the shared retry loop, so they can
 * wait for another station. Q_VFCODE works apart from these on whatever table is current, checking
 * a code by index or by scan.
 */
#include "base/open_alias.hpp"

#include <optional>
#include <vector>

#include "base/descriptors.hpp"
#include "base/quit.hpp"
#include "base/retries.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/dbf_area.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kExclusiveMessage = "Incerc sa deschid EXCLUSIV fisierul ";
constexpr std::string_view kSharedMessage = "Incerc sa deschid PARTAJAT fisierul ";
constexpr std::string_view kDamagedIndexes = "Indecsii fisierului ";
constexpr std::string_view kDamagedIndexesEnd = " distrusi !";

/// The two forms of an open-state element.
constexpr std::size_t kOpenedHere = 1;  ///< {alias}: close it on restore
// The element's length tells the two forms apart, so append_state calls must keep to one item or
// four in this order; restore_position reads items 1 to 3 by index.
constexpr std::size_t kWasOpen = 4;     ///< {alias, order, filter text, record}
constexpr int kFirstOrder = 1;

xb::Tables& tables() { return xb::rt().tables(); }

// Null when the current area is empty or holds something other than a DbfArea, so callers test the
// result before use.
xb::DbfArea* current_table() { return dynamic_cast<xb::DbfArea*>(tables().current()); }

std::string undefined_alias(std::string_view alias) { return "Fisierul: " + std::string(alias) + " nu este definit !"; }

/// The descriptor number of an alias; an alias the catalogue does not define ends the program.
int required_descriptor(std::string_view alias) {
  const std::optional<int> number = descriptor_number(alias);
  // The dereference below relies on a fatal Q_END not coming back.
  if (!number || !DescriptorTable().contains(*number)) Q_END(Level::Fatal, undefined_alias(alias));
  return *number;
}

std::vector<std::string> alias_list(const xb::Value& aliases) {
  // One text gives a list of one; items of an array that are not texts are dropped. Any other
  // value gives an empty list, with which Q_USEALIAS opens nothing and still returns true.
  std::vector<std::string> list;
  if (aliases.is_text()) list.push_back(aliases.text());
  if (aliases.is_array())
    for (const xb::Value& item : aliases.items())
      if (item.deref().is_text()) list.push_back(item.deref().text());
  return list;
}

bool names_alias(const std::vector<std::string>& list, std::string_view alias) {
  // Blanks around the names and letter case do not count, so " Stat" names "stat".
  for (const std::string& item : list)
    if (xb::iequals(xb::trim(item), xb::trim(alias))) return true;
  return false;
}

// The index functions of the table engine.
int index_order() {
  const xb::Value order = xb::call_function("INDEXORD");
  // 0 stands for no controlling index, that is, record order.
  return order.is_number() ? static_cast<int>(order.num()) : 0;
}
void set_index_order(int order) { xb::call_function("DBSETORDER", {xb::Value(order)}); }

/// One index into the area's list, waiting while another station holds it.
bool open_index(const std::string& name, double tries) {
  const auto attempt = [&name] {
    // The flag is cleared before each try because it alone decides the outcome below; one left
    // over from an earlier open would read as a refusal.
    tables().set_net_error(false);
    xb::call_function("DBSETINDEX", {xb::Value(name)});
    return refused_unless(!tables().net_error());
  };
  RetryPlan plan;
  plan.budget = tries;
  plan.pause = kOpenPause;
  plan.ask = true;  // for indexes whatever the count
  plan.key_reader = true;
  return retry(attempt, std::string(kSharedMessage) + name, plan);
}

/// The mode for an entry: the access of the database and of the entry decide when the
/// caller names none, and a read-only entry is never opened writable.
std::string entry_mode(std::string mode, std::string_view entry_access) {
  const OpenMode letters = OpenMode::parse(mode);
  // A mode without R or W gets one here, so Q_NETUSE does not add the global access again. For a
  // read-only entry "S" becomes "SR", and "SW" also becomes "SR" in the branch below; for another
  // entry "SW" stays as it is, even when the global access is read-only.
  const bool read_only_entry = entry_access == access_mode::ReadOnly;
  if (!letters.names_access()) {
    mode += read_only_entry ? std::string(access_mode::ReadOnly) : global_access_mode();
  } else if (letters.writable && read_only_entry) {
    for (char& letter : mode)
      if (letter == 'W' || letter == 'w') letter = 'R';
  }
  return mode;
}

void append_state(const xb::Value& state, std::vector<xb::Value> element) {
  // The array is shared with the caller, so the element added here is seen there. Without an array
  // nothing is recorded and the open cannot be undone through a state.
  if (state.is_array()) state.items().push_back(xb::Value::array(std::move(element)));
}

/// Puts back order, filter and record of a table that was open before Q_USEALIAS.
void restore_position(const std::vector<xb::Value>& element) {
  xb::DbfArea* table = current_table();
  // Order and filter are set before the record is sought, because the skip at the end moves by
  // both of them.
  if (!table) return;
  if (element[1].is_number()) set_index_order(static_cast<int>(element[1].num()));
  const std::string filter = element[2].text_or_empty();
  if (xb::trim(filter).empty()) {
    table->clear_filter();
  } else {
    table->set_filter(tables().compile(filter), filter);
  }
  if (element[3].is_number()) table->go_to(static_cast<std::uint32_t>(element[3].num()));
  // The record may have been deleted since it was noted; the position then moves on to the next
  // one.
  if (table->deleted()) table->skip(1);
}

/// Closes or restores the tables of the state's elements that `wanted` names, last first.
void restore_state(const xb::ArrayPtr& state, const std::optional<std::vector<std::string>>& wanted) {
  std::vector<xb::Value>& items = state->items;
  // Going backwards keeps the remaining indexes right after an erase and undoes nested opens in
  // turn. With {{"a"}, {"a", 2, "", 17}} the second element first puts back order 2 and record 17,
  // then the first closes the table.
  for (std::size_t i = items.size(); i-- > 0;) {
    const xb::Value element = items[i];
    if (!element.is_array() || element.items().empty() || !element.items()[0].is_text()) continue;
    const std::string alias = element.items()[0].text();
    if (wanted && !names_alias(*wanted, alias)) continue;
    // The element is copied above and removed before the area is checked, so one whose table is
    // already gone leaves the list too.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    const std::optional<int> number = descriptor_number(alias);
    if (!number || !tables().area(*number)) continue;
    tables().select(*number);
    if (element.items().size() == kOpenedHere) tables().close(*number);
    if (element.items().size() >= kWasOpen) restore_position(element.items());
  }
}

}  // namespace

OpenMode OpenMode::parse(std::string_view letters) {
  // Letters count in either case and in any order, and others are ignored. The four results must
  // follow the field order of OpenMode, since they are assigned by position.
  const std::string upper = xb::ascii_upper(letters);
  const auto has = [&upper](char letter) { return upper.find(letter) != std::string::npos; };
  return {has('E'), has('S'), has('R'), has('W')};
}

bool Q_NETUSE(xb::TextOrEmpty file, xb::TextOrEmpty mode, xb::Opt<double> tries, xb::TextOrEmpty user,
              xb::Opt<std::string> alias) {
  std::string letters = *mode;
  if (!OpenMode::parse(letters).names_access()) letters += global_access_mode();
  const OpenMode open_mode = OpenMode::parse(letters);
  // This decides just the wording of the wait message. What the open receives is `sharing`, which
  // stays NIL when neither letter is given so that the runtime applies its own default; E wins
  // when both E and S are present.
  const bool exclusive = open_mode.exclusive || (!open_mode.shared && xb::rt().settings.exclusive);
  const xb::Value sharing = open_mode.exclusive ? xb::Value(false) : open_mode.shared ? xb::Value(true) : xb::Value();

  const auto attempt = [&] {
    xb::call_function("DBUSEAREA", {xb::Value(false), xb::Value(), xb::Value(*file),
                                    alias ? xb::Value(*alias) : xb::Value(), sharing, xb::Value(open_mode.read_only)});
    if (current_table()) return Attempt::Succeeded;
    // Only what another station holds is worth waiting for; a failure that the error
    // handler let pass quietly is not an open table.
    return tables().net_error() ? Attempt::Refused : Attempt::Failed;
  };
  RetryPlan plan;
  plan.budget = tries.value_or(kDefaultOpenTries);
  plan.pause = kOpenPause;
  // An explicit count of 0 or less turns the question off, while leaving the count out keeps it on
  // with the default of 10 tries.
  plan.ask = !tries || *tries > 0;
  return retry(attempt, std::string(exclusive ? kExclusiveMessage : kSharedMessage) + *user, plan);
}

// Aliases are taken in order and the first failure ends the call with false. Tables opened before
// it stay open but are noted in `state`, so a caller undoes a partial open by passing the same
// state to Q_CLOSEALIAS.
bool Q_USEALIAS(xb::Value aliases, xb::Value state, xb::TextOrEmpty mode, xb::Opt<double> tries) {
  for (const std::string& alias : alias_list(aliases)) {
    const int number = required_descriptor(alias);
    const Descriptor entry = DescriptorTable()[number];
    tables().select(number);
    const std::vector<std::string> indexes = entry.index_names();
    if (xb::DbfArea* table = current_table()) {
      // The position is noted before the order is changed below; reversed, the restore would bring
      // back order 1 instead of the caller's.
      append_state(state, {xb::Value(alias), xb::Value(index_order()), xb::Value(table->filter_text()),
                           xb::Value(static_cast<long long>(table->record_number()))});
      if (!indexes.empty()) set_index_order(kFirstOrder);
      continue;
    }
    if (!Q_NETUSE({entry.file_name()}, {entry_mode(*mode, entry.access().get())}, tries, {entry.user_name()}, alias))
      return false;
    // Starting from an empty list makes order numbers follow the descriptor's index names, the
    // first being order 1.
    xb::call_function("DBCLEARINDEX");
    for (const std::string& index : indexes) {
      if (!open_index(index, tries.value_or(kDefaultOpenTries))) {
        // A table left open without its indexes would pass for open on the next call, and
        // its writes would leave the indexes behind.
        tables().close(number);
        return false;
      }
    }
    current_table()->go_top();
    // Recorded last, when table and indexes are all open; a failed alias therefore never appears
    // in the state.
    append_state(state, {xb::Value(alias)});
  }
  return true;
}

void Q_CLOSEALIAS(xb::Value aliases, xb::Value state) {
  // Restoring selects one area after another, so the caller's selection is held for the whole
  // call.
  xb::SelectedArea remembered(tables().selected());
  // NIL aliases mean everything in the state or, without a state, the selected area. With a state,
  // an alias it does not list is left alone.
  const std::optional<std::vector<std::string>> wanted =
      aliases.is_nil() ? std::nullopt : std::optional(alias_list(aliases));
  if (state.is_array()) {
    restore_state(state.array_ptr(), wanted);
  } else if (wanted) {
    for (const std::string& alias : *wanted) {
      const std::optional<int> number = descriptor_number(alias);
      if (number && tables().area(*number)) tables().close(*number);
    }
  } else {
    tables().close(tables().selected());
  }
}

bool Q_VFCODE(xb::Value key, xb::Opt<xb::BlockPtr> condition, xb::NumberOrZero order) {
  xb::DbfArea* table = current_table();
  if (!table) return false;
  const auto holds = [&condition] {
    // No condition accepts any record; a condition whose result is not logical rejects it.
    if (!condition || !*condition) return true;
    const xb::Value result = xb::eval_block(xb::Value(*condition));
    return result.is_logical() && result.logical();
  };
  const std::uint32_t record = table->record_number();
  const int previous_order = index_order();
  const int wanted_order = static_cast<int>(*order);
  set_index_order(wanted_order);
  if (wanted_order > 0) {
    const xb::Value found = xb::call_function("DBSEEK", {key});
    // The index led to a record that is deleted or fails the condition, which is taken as index
    // damage and ends the program. A key that is simply absent does not come here.
    if (found.is_logical() && found.logical() && (!holds() || table->deleted())) {
      const int number = tables().selected();
      DescriptorTable descriptors;
      const std::string name = descriptors.contains(number) ? descriptors[number].user_name().get() : table->alias();
      Q_END(Level::Fatal, std::string(kDamagedIndexes) + name + std::string(kDamagedIndexesEnd));
    }
  } else {
    // Without an index order the key is not used: the scan stops at the first undeleted record
    // that meets the condition, or at the end of the table.
    table->go_top();
    while (!table->eof() && (table->deleted() || !holds())) table->skip(1);
  }
  const bool found = !table->eof();
  // A failed check puts the caller back on its record, unless soft seek is on, when the position
  // stays where the search ended.
  if (!found && !xb::rt().settings.soft_seek) table->go_to(record);
  set_index_order(previous_order);
  return found;
}

void register_open_alias(xb::FunctionTable& table) {
  table.add<Q_CLOSEALIAS>("Q_CLOSEALIAS");
  table.add<Q_NETUSE>("Q_NETUSE");
  table.add<Q_USEALIAS>("Q_USEALIAS");
  table.add<Q_VFCODE>("Q_VFCODE");
}

XB_MODULE(register_open_alias);

}  // namespace qkit
