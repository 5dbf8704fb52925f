/*
 * Fills the descriptor table from the two catalogues and hands each alias its number through a
 * FIL_ variable. CatalogueReader does the work in four steps that must keep their order: the
 * catalogue's own entry is added and opened, its rows are read, the local catalogue is located,
 * and its rows are laid over the first ones. Both passes go through each_row, which turns visible
 * records into CatalogueRow values, and through entry_for, which turns those into entries. The
 * numbers published by the first pass tell the second whether a row adds, redefines or removes.
 */
#include "base/catalogue.hpp"

#include <optional>

#include "base/applications.hpp"
#include "base/descriptors.hpp"
#include "base/open_alias.hpp"
#include "base/paths.hpp"
#include "base/quit.hpp"
#include "base/table_fields.hpp"
#include "runtime/library/files.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::string_view kCatalogueAlias = "file";
constexpr std::string_view kLocalAlias = "fil0";
constexpr std::string_view kCatalogueFile = "FILES";
constexpr std::string_view kCatalogueUser = "CATALOG FISIERE";
constexpr std::string_view kCatalogueKey = "ALIAS";
constexpr std::string_view kLocalUser = "Catalogul fisierelor local";
constexpr std::string_view kReadShared = "RS";
constexpr std::string_view kAccessFailed = "Acces nereusit la FILES.DBF";
constexpr std::string_view kLocalVariable = "Q_FIL0";
constexpr std::string_view kNoLocalCatalogue = "NUL";
constexpr std::string_view kVariablePrefix = "FIL_";
/// Aliases of printer targets, and of archives (read relative to the database folder even
/// from the local catalogue).
constexpr std::string_view kPrinterPrefix = "prn";
constexpr std::string_view kArchivePrefix = "arch";
// The first entry added to an empty table. The number that add gives is not consulted for it, so
// nothing may be added before the catalogue's own entry.
constexpr int kCatalogueNumber = 1;
// The index fields run from INDF1 to INDF8.
constexpr int kIndexFields = 8;

/// One row of a catalogue, trimmed.
struct CatalogueRow {
  std::string alias;
  std::string name;
  std::string path;  ///< converted for the running system
  std::string user;
  std::vector<std::string> indexes;  ///< up to the first empty INDFn
  std::string key;

  // In the database's catalogue such a row is skipped; in the local one it takes an alias already
  // defined away.
  bool names_nothing() const { return name.empty() && path.empty(); }
};

std::string os_path(std::string_view path) {
  return Q_OSPATH({std::string(path)}, {false}, xb::Out<std::string>(nullptr));
}

// Index names end at the first gap: with INDF1 "a", INDF2 empty and INDF3 "b", only "a" is kept.
// The key comes from INDK1 alone, however many indexes there are.
CatalogueRow read_row(xb::DbfArea& table) {
  CatalogueRow row;
  row.alias = field_text(table, "ALIAS");
  row.name = field_text(table, "NAME");
  row.path = os_path(field_text(table, "PATH"));
  row.user = field_text(table, "USER");
  for (int i = 1; i <= kIndexFields; ++i) {
    std::string index = field_text(table, "INDF" + std::to_string(i));
    if (index.empty()) break;
    row.indexes.push_back(std::move(index));
  }
  row.key = field_text(table, "INDK1");
  return row;
}

/// A row this application sees: OPEN empty or naming the application's code.
bool row_visible(xb::DbfArea& table, const std::string& code) {
  if (table.deleted()) return false;
  const std::string open = field_text(table, "OPEN");
  // The code is looked for as a plain, case-sensitive substring: "AB" is found in "AB,CD" and also
  // in "XABY". An application without a code sees only the rows whose OPEN is empty.
  return open.empty() || (!code.empty() && open.find(code) != std::string::npos);
}

// Ignores case, so "PRN2" begins with "prn"; a text shorter than the prefix never matches.
bool begins_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && xb::iequals(text.substr(0, prefix.size()), prefix);
}

/// Builds the descriptor entries from catalogue rows and gives the aliases their numbers.
class CatalogueReader {
 public:
  explicit CatalogueReader(std::string base) : base_(std::move(base)) {}

  // Good for one call: the result is moved out of the reader at the end.
  CatalogueResult read() {
    add_catalogue_entry();
    read_database_catalogue();
    define_local_catalogue();
    read_local_catalogue();
    return std::move(result_);
  }

 private:
  // Leaves the catalogue open and selected for read_database_catalogue, whose each_row reads and
  // closes it. The alias gets its number before the opening, which names the catalogue by alias
  // only.
  void add_catalogue_entry() {
    DescriptorEntry entry;
    entry.folder = base_;
    entry.file_name = base_ + std::string(kCatalogueFile);
    entry.user_name = std::string(kCatalogueUser);
    entry.key = std::string(kCatalogueKey);
    table_.add(entry);
    publish(std::string(kCatalogueAlias), kCatalogueNumber);
    const std::string file = entry.file_name + std::string(kTableExtension);
    // The existence test comes first, so a missing file ends the program with the same message as
    // one that cannot be opened.
    if (!xb::FILE({file}) || !open_catalogue(kCatalogueAlias)) Q_END(Level::Fatal, kAccessFailed);
  }

  static bool open_catalogue(std::string_view alias) {
    return Q_USEALIAS(xb::Value(alias), xb::Value(), {std::string(kReadShared)}, std::nullopt);
  }

  /// Visits the visible rows of the catalogue open under `alias`, in record order, and
  /// closes it.
  template <class Visit>
  void each_row(std::string_view alias, Visit visit) {
    // The rows come from the selected table, not from one looked up by `alias`, which serves only
    // for closing. The catalogue must therefore have been opened just before.
    xb::DbfArea* table = selected_table();
    const std::string code = application_code();
    for (table->go_top(); !table->eof(); table->skip(1))
      if (row_visible(*table, code)) visit(read_row(*table));
    Q_CLOSEALIAS(xb::Value(alias), xb::Value());
  }

  void read_database_catalogue() {
    each_row(kCatalogueAlias, [this](const CatalogueRow& row) {
      // An alias that already has a number is passed over, which makes its first row win and keeps
      // a row named "file" from replacing entry 1.
      if (row.alias.empty() || descriptor_number(row.alias) || row.names_nothing()) return;
      publish(row.alias, table_.add(entry_for(row, folder_of_row(row, base_), false)));
    });
  }

  // An empty or blank variable leaves fil0 as the database's catalogue defined it, if it did.
  // "NUL", in either case of letters, switches the local catalogue off by clearing that alias;
  // other text is taken as its folder.
  void define_local_catalogue() {
    const std::string local(xb::trim(xb::os::get_environment(kLocalVariable).value_or("")));
    if (local.empty()) return;
    if (xb::iequals(local, kNoLocalCatalogue)) {
      forget(std::string(kLocalAlias));
      return;
    }
    DescriptorEntry entry;
    entry.folder = local;
    entry.file_name = Q_ADDPATH({std::string(kCatalogueFile)}, {local}, {false});
    entry.user_name = std::string(kLocalUser);
    if (const std::optional<int> number = descriptor_number(kLocalAlias)) {
      // Overwrites the database's fil0 entry in place, so the number already published stays
      // right.
      table_.write(*number, entry);
    } else {
      publish(std::string(kLocalAlias), table_.add(entry));
    }
  }

  void read_local_catalogue() {
    const std::optional<int> number = descriptor_number(kLocalAlias);
    // Also the way out after "NUL", when fil0 no longer has a number.
    if (!number || !table_.contains(*number)) return;
    const Descriptor local = table_[*number];
    // A station without the file simply has no local catalogue; only a file that exists and fails
    // to open is fatal.
    if (!xb::FILE({local.file_name().get() + std::string(kTableExtension)})) return;
    if (!open_catalogue(kLocalAlias)) Q_END(Level::Fatal, kAccessFailed);
    const std::string local_folder = local.folder();
    each_row(kLocalAlias, [&](const CatalogueRow& row) {
      // Rows for fil0 itself are ignored, so the catalogue being read cannot redefine its own
      // entry. The prefix test also excludes longer aliases such as "fil01".
      if (row.alias.empty() || begins_with(row.alias, kLocalAlias)) return;
      const std::string& relative_to = begins_with(row.alias, kArchivePrefix) ? base_ : local_folder;
      const std::string folder = folder_of_row(row, relative_to);
      const std::optional<int> defined = descriptor_number(row.alias);
      if (!defined) {
        publish(row.alias, table_.add(entry_for(row, folder, false)));
      } else if (row.names_nothing()) {
        remove(row.alias, *defined);
      } else if (table_.contains(*defined)) {
        // The entry changes under its old number, so the alias's variable needs no update.
        table_.write(*defined, entry_for(row, folder, true));
      }
    });
  }

  static std::string folder_of_row(const CatalogueRow& row, const std::string& relative_to) {
    return Q_ADDPATH({row.path}, {relative_to}, {true});
  }

  /// The entry of a row whose folder is `folder`. A printer alias whose PATH does not climb
  /// out of the database folder names a device, a pipe or an absolute target as written.
  /// A redefinition from the local catalogue always joins folder and name.
  DescriptorEntry entry_for(const CatalogueRow& row, const std::string& folder, bool redefining) {
    DescriptorEntry entry;
    const bool printer = begins_with(row.alias, kPrinterPrefix);
    // PATH was converted by read_row, so the running system's separator is the one to look for.
    // With "/" as separator, "../spool/" is joined to the folder, while "/dev/" is kept as
    // written.
    const std::string climbing = std::string("..") + separator();
    if (printer && !row.path.starts_with(climbing)) {
      entry.folder = row.path;
      entry.file_name = redefining ? os_path(row.name) : row.name;
      // Set by each printer row in turn, so the last one read, local rows included, decides the
      // flag.
      result_.relative_printer = false;
    } else {
      entry.folder = folder;
      entry.file_name = redefining ? folder + row.name : Q_ADDPATH({row.name}, {folder}, {false});
      if (printer) result_.relative_printer = true;
    }
    entry.user_name = row.user;
    // Plain concatenation, here and for a redefined name: `folder` must already end with a
    // separator or be empty. Printer rows use the joined folder here too, even when their own
    // target is kept as written.
    for (const std::string& index : row.indexes) entry.indexes.push_back(folder + index);
    entry.key = row.key;
    return entry;
  }

  /// An alias of the local catalogue without NAME and PATH takes the database's alias
  /// away: its entry keeps only its display name and access mode.
  void remove(const std::string& alias, int number) {
    // The entry is emptied through its view instead of being deleted, so the other entries keep
    // their numbers.
    if (table_.contains(number)) {
      const Descriptor entry = table_[number];
      entry.folder().raw() = xb::Value();
      entry.file_name().raw() = xb::Value();
      entry.indexes().raw() = xb::Value();
      entry.key().raw() = xb::Value();
      entry.log_key().raw() = xb::Value();
    }
    forget(alias);
  }

  // Clears an existing variable and never declares one. The alias stays in the `numbered` list if
  // it was put there before.
  static void forget(const std::string& alias) {
    if (const xb::Cell cell = xb::rt().variables.find(std::string(kVariablePrefix) + alias)) *cell = xb::Value();
  }

  void publish(const std::string& alias, int number) {
    const std::string name = std::string(kVariablePrefix) + alias;
    // An existing variable is assigned through its cell, so a declaration made further out
    // receives the number instead of being hidden by a new private.
    if (const xb::Cell cell = xb::rt().variables.find(name)) {
      *cell = xb::Value(number);
    } else {
      xb::rt().variables.declare_private(name, xb::Value(number));
    }
    result_.numbered.push_back(alias);
  }

  static char separator() { return build_rules().separator; }

  std::string base_;
  DescriptorTable table_;
  CatalogueResult result_;
};

}  // namespace

CatalogueResult read_catalogues(const std::string& base) { return CatalogueReader(base).read(); }

}  // namespace qkit
