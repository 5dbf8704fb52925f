/*
 * Keeps the alias catalogue in public arrays that C++ and scripts share, and finds out which of
 * its files can be written. A DescriptorTable looks the arrays up by name when it is built, so the
 * functions here make a new one for each call. Q_NEWALIAS composes a complete entry before it
 * touches the arrays, then overwrites the old entry or appends one and records its number under
 * the alias. Q_GETACCESMODE tries each file and stores the result in its entry. The global access
 * mode is separate from these modes and changes through Q_SETACCESMODE.
 */
#include "base/descriptors.hpp"

#include <algorithm>

#include "base/paths.hpp"
#include "base/quit.hpp"
#include "runtime/library/files.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

/// The public arrays, in the order of Descriptor::Column.
constexpr std::string_view kArrayNames[] = {"Q_FILEPATHES", "Q_FILENAMES", "Q_USERNAMES", "Q_INDEXFILES",
                                            "Q_FILEKEY",    "Q_ACCESMODE", "Q_LOGKEY"};
// Must stay the position of Q_FILENAMES above, because the length of that array counts as the size
// of the table.
constexpr std::size_t kFileNameColumn = 1;
constexpr std::string_view kVariablePrefix = "FIL_";

constexpr std::string_view kInconsistent = "Incoerenta in tabela sistem descriptoare de fisiere !";
constexpr std::string_view kBadArguments = "q_NewAlias(...) cu parametrii eronati";
constexpr std::string_view kNoPrimaryKey = "q_NewAlias(...) fara cheia primara !";
constexpr std::string_view kOverOpenTable = "q_NewAlias(...) apelat peste un fisier deschis !";

/// The global access mode, module-wide.
struct AccessState {
  std::string mode{access_mode::Writable};
};

AccessState& access_state() { return xb::rt().state<AccessState>(); }

// A variable that exists but holds no array is treated like a missing one. The new array is
// declared public before it is returned, so that scripts see what is added to it.
xb::ArrayPtr public_array(std::string_view name) {
  xb::Cell cell = xb::rt().variables.find(name);
  if (cell && cell->is_array()) return cell->array_ptr();
  auto array = std::make_shared<xb::ArrayData>();
  xb::rt().variables.declare_public(name, xb::Value(array));
  return array;
}

/// The element values of an entry, in the order of the arrays.
std::vector<xb::Value> entry_values(const DescriptorEntry& entry) {
  // add() and write() pair these values with the columns by position, so a new column needs its
  // place here, in kArrayNames and in Descriptor::Column alike. A missing log key is stored as
  // NIL.
  return {xb::Value(entry.folder),
          xb::Value(entry.file_name),
          xb::Value(entry.user_name),
          xb::Value(index_array(entry.indexes)),
          xb::Value(entry.key),
          xb::Value(entry.access),
          entry.log_key ? xb::Value(entry.log_key) : xb::Value()};
}

// Items that are not text become empty names instead of being dropped, so every later name keeps
// its index order.
std::vector<std::string> names_of(const xb::ArrayPtr& array) {
  std::vector<std::string> names;
  for (const xb::Value& item : array->items) names.push_back(item.text_or_empty());
  return names;
}

/// While it lives, a run-time open error with "access denied" makes the open fail quietly
/// and is remembered; every other error goes to the handler that was in force.
class AccessDeniedProbe {
 public:
  AccessDeniedProbe() : previous_block_(xb::rt().error_block) {
    // The block holds a pointer to this object, which must therefore stay in place while the block
    // is in force; this is also why copying is ruled out.
    xb::rt().error_block = xb::make_block([this](xb::Args args) { return answer(args); });
  }
  ~AccessDeniedProbe() { xb::rt().error_block = previous_block_; }
  AccessDeniedProbe(const AccessDeniedProbe&) = delete;
  AccessDeniedProbe& operator=(const AccessDeniedProbe&) = delete;

  /// Whether an open was refused since the last call, and forgets it.
  bool take_denied() { return std::exchange(denied_, false); }

 private:
  xb::Value answer(xb::Args args) {
    const xb::Value error = args.empty() ? xb::Value() : args[0].deref();
    if (error.is_object()) {
      const xb::ObjectPtr& object = error.object_ptr();
      const auto code = static_cast<xb::ErrorCode>(object->get("GENCODE").num());
      // Both codes must agree: an open that fails for another reason, such as a missing file, is
      // still reported as usual.
      if (code == xb::ErrorCode::Open && object->get("OSCODE").num() == xb::os_error::AccessDenied) {
        denied_ = true;
        return xb::Value(false);
      }
    }
    return pass_on(error);
  }

  // Tries the earlier error block first, then the runtime's handler, and throws when there is
  // neither. An object of another class than ErrorObject is thrown with blank error details.
  xb::Value pass_on(const xb::Value& error) {
    if (previous_block_.is_block()) return xb::eval_block(previous_block_, {error});
    if (xb::rt().error_handler && error.is_object()) return xb::rt().error_handler(error.object_ptr());
    const auto* object = error.is_object() ? dynamic_cast<const xb::ErrorObject*>(error.object_ptr().get()) : nullptr;
    xb::throw_unhandled(object ? object->info() : xb::ErrorInfo{});
  }

  xb::Value previous_block_;
  bool denied_ = false;
};

/// The mode the probe finds for one table file.
std::string probe_mode(int number, const std::string& file_name, AccessDeniedProbe& probe) {
  std::string path = file_name;
  // Descriptors hold file names without extension, but one that is given is respected.
  if (Q_FILEEXT(xb::Value(path)).empty()) path += kTableExtension;
  if (!xb::FILE({path})) return std::string(access_mode::Absent);
  xb::Tables& tables = xb::rt().tables();
  // The probe uses the work area that belongs to the descriptor and closes it afterwards, so a
  // table open there does not stay open. A caller that needs its own work area must select it
  // again.
  tables.select(number);
  // The last argument asks for an open that is not read-only, since only an attempt to open for
  // writing shows whether the file allows it.
  xb::call_function("DBUSEAREA",
                    {xb::Value(false), xb::Value(), xb::Value(path), xb::Value(), xb::Value(), xb::Value(false)});
  const bool refused = tables.net_error() || probe.take_denied();
  tables.close(number);
  return std::string(refused ? access_mode::ReadOnly : access_mode::Writable);
}

}  // namespace

// ---- the view

std::vector<std::string> Descriptor::index_names() const {
  std::vector<std::string> names;
  if (const xb::ArrayPtr list = indexes(); list) {
    for (const xb::Value& item : list->items) {
      // The first gap ends the list: with slots 1, 2 and 4 filled, only the first two names are
      // given.
      if (!item.is_text() || item.text().empty()) break;
      names.push_back(item.text());
    }
  }
  return names;
}

// The arrays found here are kept for the life of the object. If a script later assigns a new array
// to one of the names, this table still works on the old one.
DescriptorTable::DescriptorTable() {
  for (std::string_view name : kArrayNames) columns_.push_back(public_array(name));
}

std::size_t DescriptorTable::size() const { return columns_[kFileNameColumn]->items.size(); }

// Entries are reached by the same position in all columns without a further check, so arrays of
// unequal length would mix entries or be read past their end.
bool DescriptorTable::consistent() const {
  return std::all_of(columns_.begin(), columns_.end(),
                     [this](const xb::ArrayPtr& column) { return column->items.size() == size(); });
}

// The new size is the number of the new entry, as numbers count from 1. The alias variable is left
// to the caller.
int DescriptorTable::add(const DescriptorEntry& entry) {
  const std::vector<xb::Value> values = entry_values(entry);
  for (std::size_t i = 0; i < columns_.size(); ++i) columns_[i]->items.push_back(values[i]);
  return static_cast<int>(size());
}

// The number is not checked here; it must have passed contains().
void DescriptorTable::write(int number, const DescriptorEntry& entry) {
  const std::vector<xb::Value> values = entry_values(entry);
  for (std::size_t i = 0; i < columns_.size(); ++i)
    columns_[i]->items[static_cast<std::size_t>(number) - 1] = values[i];
}

// Empties the arrays in place, so that they remain the ones the public variables hold. The FIL_
// variables keep their numbers.
void DescriptorTable::clear() {
  for (const xb::ArrayPtr& column : columns_) column->items.clear();
}

// Three names are followed by five empty ones; of ten names the last two are lost.
xb::ArrayPtr index_array(const std::vector<std::string>& names) {
  auto array = std::make_shared<xb::ArrayData>();
  for (std::size_t i = 0; i < kIndexSlots; ++i) array->items.emplace_back(i < names.size() ? names[i] : "");
  return array;
}

std::optional<int> descriptor_number(std::string_view alias) {
  xb::Cell cell = xb::rt().variables.find(std::string(kVariablePrefix) + std::string(alias));
  if (!cell || !cell->is_number()) return std::nullopt;
  return static_cast<int>(cell->num());
}

void set_descriptor_number(std::string_view alias, int number) {
  const std::string name = std::string(kVariablePrefix) + std::string(alias);
  if (xb::Cell cell = xb::rt().variables.find(name)) {
    *cell = xb::Value(number);
  } else {
    xb::rt().variables.declare_public(name, xb::Value(number));
  }
}

std::string global_access_mode() { return access_state().mode; }

// ---- the functions

std::string Q_SETACCESMODE(xb::Opt<std::string> mode) {
  // Any other mode, "A" included, changes nothing, so a call without an argument simply reads the
  // current mode.
  std::string previous = access_state().mode;
  if (mode && (*mode == access_mode::ReadOnly || *mode == access_mode::Writable)) access_state().mode = *mode;
  return previous;
}

// Items that are not numbers or name no entry are passed over. One probe serves the whole loop,
// and the earlier error block returns when it goes out of scope.
void Q_GETACCESMODE(xb::ArrayPtr numbers) {
  DescriptorTable table;
  AccessDeniedProbe probe;
  for (const xb::Value& item : numbers->items) {
    if (!item.is_number()) continue;
    const int number = static_cast<int>(item.num());
    if (!table.contains(number)) continue;
    const Descriptor entry = table[number];
    // The view is constant but refers to the array elements, so this assignment lands in
    // Q_ACCESMODE.
    entry.access() = probe_mode(number, entry.file_name(), probe);
  }
}

// With 40 entries the search begins at 201, with 250 at 251, and it moves up past areas in use.
int Q_NEWSELECT() {
  xb::Tables& tables = xb::rt().tables();
  // A catalogue of more than 200 entries must not have its tables opened over.
  int number = std::max(kFirstScratchArea, static_cast<int>(DescriptorTable().size()) + 1);
  while (tables.area(number)) ++number;
  tables.select(number);
  return number;
}

void Q_NEWALIAS(xb::Value alias, xb::Value path, xb::Value name, xb::Value user, xb::Value indexes, xb::Value key,
                xb::Value mode, xb::Value log_key) {
  DescriptorTable table;
  // The lines after each check rely on a fatal Q_END not returning: alias.text(), for one, needs
  // the type check before it.
  if (!table.consistent()) Q_END(Level::Fatal, kInconsistent);
  if (!alias.is_text() || !path.is_text() || !name.is_text()) Q_END(Level::Fatal, kBadArguments);
  const std::optional<int> existing = descriptor_number(alias.text());
  // A number beyond the end of the table does not count as an entry; the alias is then added as
  // new and its variable overwritten.
  const bool redefined = existing && table.contains(*existing);
  // The descriptor number is also the work area, so an open table would no longer match its entry.
  if (redefined && xb::rt().tables().area(*existing)) Q_END(Level::Fatal, kOverOpenTable);
  const bool index_list = indexes.is_array();
  if (index_list && !key.is_text()) Q_END(Level::Fatal, kNoPrimaryKey);

  DescriptorEntry entry;
  if (redefined) {
    // Read before the entry is overwritten: a user name or mode that is not given keeps its old
    // value.
    const Descriptor old = table[*existing];
    entry.user_name = user.is_text() ? user.text() : old.user_name().get();
    entry.access = mode.is_text() ? mode.text() : old.access().get();
    entry.indexes = old.indexes().get() ? names_of(old.indexes().get()) : std::vector<std::string>{};
    entry.key = old.key();
  } else {
    entry.user_name = user.text_or_empty();
    entry.access = mode.is_text() ? mode.text() : std::string(access_mode::Writable);
  }
  entry.folder = path.text();
  entry.file_name = Q_ADDPATH({name.text()}, {path.text()}, {false});
  // An array replaces both indexes and key. On a redefinition NIL keeps the old ones, while any
  // other value, such as false, clears them.
  if (index_list) {
    entry.indexes = names_of(indexes.array_ptr());
    entry.key = key.text();
  } else if (!redefined || !indexes.is_nil()) {
    entry.indexes.clear();
    entry.key.clear();
  }
  // The log key is not carried over: a redefinition without a block goes back to the key
  // expression.
  entry.log_key = log_key.is_block() ? log_key.block_ptr() : nullptr;

  // A redefined alias keeps its number, so numbers that scripts already hold stay valid.
  if (redefined) {
    table.write(*existing, entry);
  } else {
    set_descriptor_number(alias.text(), table.add(entry));
  }
}

std::string Q_DBEXT() { return std::string(kTableExtension); }

void register_descriptors(xb::FunctionTable& table) {
  table.add<Q_DBEXT>("Q_DBEXT");
  table.add<Q_GETACCESMODE>("Q_GETACCESMODE");
  table.add<Q_NEWALIAS>("Q_NEWALIAS");
  table.add<Q_NEWSELECT>("Q_NEWSELECT");
  table.add<Q_SETACCESMODE>("Q_SETACCESMODE");
}

XB_MODULE(register_descriptors);

}  // namespace qkit
