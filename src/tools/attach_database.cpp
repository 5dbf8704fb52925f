#include "tools/attach_database.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "base/database_context.hpp"
#include "base/descriptors.hpp"
#include "base/files.hpp"
#include "base/open_alias.hpp"
#include "base/paths.hpp"
#include "runtime/runtime.hpp"
#include "runtime/tables/tables.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

using xb::Value;

constexpr std::string_view kEllipsis = "...";
/// The characters of the shortened path besides the ellipsis and the separator it starts at.
constexpr int kKeptMargin = 4;
constexpr int kShownFolderWidth = 35;
constexpr std::size_t kAliasWidth = 4;
constexpr std::string_view kCatalogue = "FILES.DBF";
constexpr std::string_view kFolderFound = "F";
constexpr std::string_view kReadShared = "RS";
constexpr std::string_view kCatalogueAlias = "fileX";
constexpr std::string_view kApplicationsAlias = "aplX";
constexpr std::string_view kCompanyAlias = "compX";
constexpr std::string_view kApplicationsRow = "apl";
constexpr std::string_view kCompanyRow = "comp";
constexpr char kRefuse = 'D';
constexpr char kWarn = 'd';
constexpr char kNoCheck = 'x';
constexpr int kOwnerSlot = 2;  ///< the product name in Q_APPLIDNT
constexpr std::string_view kButton = " Continuare ";

/// The product name of the running program.
std::string product_name() {
  const xb::Cell identity = xb::rt().variables.find("Q_APPLIDNT");
  if (!identity || !identity->is_array() || identity->items().size() < kOwnerSlot) return {};
  const Value& name = identity->items()[kOwnerSlot - 1];
  return name.text_or_empty();
}

/// A text field of the current work area, trimmed on the right.
std::string field(std::string_view name) {
  const Value value = xb::call_function("FIELDGET", {xb::call_function("FIELDPOS", {Value(name)})});
  return value.is_text() ? std::string(xb::trim_right(value.text())) : std::string();
}

char mode_letter(const Value& mode) {
  if (mode.is_nil() || (mode.is_logical() && mode.logical())) return kRefuse;
  if (mode.is_logical()) return kNoCheck;
  if (!mode.is_text()) return kRefuse;
  const std::string& text = mode.text();
  if (text.empty()) return kRefuse;
  for (char letter : {kNoCheck, kRefuse, kWarn})
    if (text.find(letter) != std::string::npos) return letter;
  return kRefuse;
}

/// The alias as the catalogue holds it: padded or cut to four characters.
std::string catalogue_alias(std::string alias) {
  alias.resize(kAliasWidth, ' ');
  return alias;
}

void show_lines(std::string_view type, std::string_view title, std::string_view palette,
                const std::vector<std::string>& lines) {
  std::vector<Value> texts;
  for (const std::string& line : lines) texts.emplace_back(line);
  const Value options = Value::array({Value::array(std::move(texts)), Value::array({Value(kButton)})});
  const Value window = xb::call_function("Q_NEWOPTIONS", {Value(type), Value(), Value(), Value(), Value(), Value(title),
                                                          Value(palette), options, Value::array({Value(1)})});
  xb::call_function("Q_POPUPWINDOW", {window});
}

/// One attachment: its messages and the scratch areas it opened, closed when it ends.
class Attachment {
 public:
  Attachment(std::string code, std::string application)
      : code_(std::move(code)), application_(std::move(application)) {}
  ~Attachment() {
    for (int area : opened_) xb::rt().tables().close(area);
  }
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  /// Steps 2 to 11; false with the lines of the error (none when an open has reported).
  bool attach(const Value& tables, char mode);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  bool fail(std::initializer_list<std::string> lines) {
    lines_.insert(lines_.end(), lines);
    return false;
  }
  /// Opens a table read-only and shared in a new scratch area.
  bool open(const std::string& file, std::string_view alias, const std::string& user) {
    const int area = Q_NEWSELECT();
    if (!Q_NETUSE({file}, {std::string(kReadShared)}, std::nullopt, {user}, std::string(alias))) return false;
    opened_.push_back(area);
    return true;
  }
  /// Positions the work area on the first row that answers the condition.
  static bool locate_in(int area, const std::function<bool()>& condition) {
    xb::rt().tables().select(area);
    const Value block = xb::make_block([condition](xb::Args) { return Value(condition()); });
    return Q_VFCODE(Value(), block.block_ptr(), {0});
  }
  /// Positions the catalogue on the row of the alias that is open to the code.
  bool locate(const std::string& alias) {
    const std::string wanted(xb::trim_right(alias));
    return locate_in(opened_.front(), [wanted, code = code_] {
      const std::string open = field("OPEN");
      return field("ALIAS") == wanted && (open.empty() || open.find(code) != std::string::npos);
    });
  }
  /// The folder of the current catalogue row, relative to the attached database.
  std::string row_folder() const {
    Value error;
    const std::string path = Q_OSPATH({field("PATH")}, {false}, xb::Out<std::string>(&error));
    return Q_ADDPATH({path}, {folder_}, {true});
  }
  bool same_owner();
  bool attach_table(const Value& table);

  std::string code_;
  std::string application_;
  std::string folder_;
  std::string shown_folder_;
  std::vector<std::string> lines_{""};
  std::vector<int> opened_;
};

bool Attachment::same_owner() {
  xb::rt().tables().select(opened_.back());
  const bool several = xb::call_function("LASTREC").num() > 1;
  xb::call_function("DBGOTOP");
  if (several) xb::call_function("DBSKIP", {Value(1)});
  const Value own = X_SOCDATA({"SH_NAME"});
  return field("SH_NAME") == xb::trim_right(own.text_or_empty());
}

bool Attachment::attach_table(const Value& table) {
  // An entry that names no alias is looked up as a blank alias, which no catalogue row has.
  const bool listed = table.is_array() && !table.items().empty();
  const Value& named = listed ? table.items()[0] : table;
  const std::string alias = named.text_or_empty();
  const bool renamed = listed && table.items().size() > 1 && table.items()[1].is_text();
  const std::string new_alias = renamed ? table.items()[1].text() : alias;
  const std::string padded = catalogue_alias(alias);
  if (!locate(padded)) return fail({padded + " - nedefinit in " + shown_folder_});

  DescriptorEntry entry;
  entry.folder = row_folder();
  entry.file_name = entry.folder + field("NAME");
  entry.user_name = field("USER");
  for (std::size_t i = 1; i <= kIndexSlots; ++i) {
    const std::string index = field("INDF" + std::to_string(i));
    entry.indexes.push_back(index.empty() ? std::string() : Q_ADDPATH({index}, {entry.folder}, {false}));
  }
  entry.access = std::string(access_mode::ReadOnly);
  entry.key = field("INDK1");
  DescriptorTable descriptors;
  if (const std::optional<int> number = descriptor_number(new_alias); number && descriptors.contains(*number)) {
    descriptors.write(*number, entry);
  } else {
    set_descriptor_number(new_alias, descriptors.add(entry));
  }
  return true;
}

bool Attachment::attach(const Value& tables, char mode) {
  const std::optional<int> number = descriptor_number(code_);
  const DescriptorTable descriptors;
  if (!number || !descriptors.contains(*number)) return fail({"fil_" + xb::ascii_lower(code_) + " -nu este definit !"});
  folder_ = descriptors[*number].folder().get();
  shown_folder_ = X_FILERIGHT({folder_}, {kShownFolderWidth});
  const std::string catalogue = Q_ADDPATH({std::string(kCatalogue)}, {folder_}, {false});
  if (Q_FDEXIST(Value(catalogue)) != kFolderFound) return fail({"Nu este o baza de date de tip VORAN: ", folder_});

  if (!open(catalogue, kCatalogueAlias, "Catalogul fisierelor din baza de date " + shown_folder_)) return false;
  if (!locate(std::string(kApplicationsRow))) return fail({"Fisierul aplicatii nedefinit in ", shown_folder_});
  if (!open(X_FILEFNP({field("NAME")}, {folder_}), kApplicationsAlias, "aplicatii din " + shown_folder_)) return false;
  if (!locate_in(opened_.back(), [code = code_] { return field("CODE") == code; }))
    return fail({application_ + " -aplicatie nepermisa in " + shown_folder_});

  if (!locate(std::string(kCompanyRow))) return fail({"Fisierul societate nedefinit in ", shown_folder_});
  if (!open(X_FILEFNP({field("NAME")}, {folder_}), kCompanyAlias, "societate din " + shown_folder_)) return false;
  if (mode != kNoCheck && !same_owner()) {
    lines_.push_back("Proprietar date diferit in " + application_ + " si " + product_name());
    if (mode == kRefuse) return false;
    show_lines("WO", " Atentie ! ", "WARNING", lines_);
  }
  for (const Value& table : tables.is_array() ? tables.items() : std::vector<Value>{})
    if (!attach_table(table)) return false;
  return true;
}

}  // namespace

std::string X_FILERIGHT(xb::TextOrEmpty path, xb::NumberOrZero width) {
  const std::string& text = *path;
  const int widest = static_cast<int>(*width);
  if (static_cast<int>(text.size()) <= widest) return text;
  const std::size_t kept = static_cast<std::size_t>(std::max(0, widest - kKeptMargin));
  const std::string tail = text.substr(text.size() - kept);
  const std::size_t separator = tail.find(build_rules().separator);
  if (separator != std::string::npos) return std::string(kEllipsis) + tail.substr(separator);
  const std::size_t last = static_cast<std::size_t>(std::max(0, widest - static_cast<int>(kEllipsis.size())));
  return std::string(kEllipsis) + text.substr(text.size() - std::min(last, text.size()));
}

std::string X_FILEFNP(xb::TextOrEmpty name, xb::TextOrEmpty folder) {
  const int catalogue = static_cast<int>(xb::call_function("SELECT", {Value(kCatalogueAlias)}).num());
  std::string path;
  if (catalogue > 0) {
    const xb::SelectedArea in_catalogue(catalogue);
    path = field("PATH");
  }
  Value error;
  const std::string table_folder = Q_ADDPATH({Q_OSPATH({path}, {false}, xb::Out<std::string>(&error))}, folder, {true});
  return Q_ADDPATH(name, {table_folder}, {false});
}

bool X_MAPW(Value code, Value application, Value tables, Value mode, Value show) {
  const xb::SelectedArea remembered(xb::rt().tables().selected());
  const char letter = mode_letter(mode);
  Attachment attachment(code.text_or_empty(), application.text_or_empty());
  if (attachment.attach(tables, letter)) return true;
  const bool shown = !(show.is_logical() && !show.logical());
  if (shown && attachment.lines().size() > 1) show_lines("EO", " Conectare nereusita ! ", "ERROR", attachment.lines());
  return false;
}

void register_attach_database(xb::FunctionTable& table) {
  table.add<X_FILERIGHT>("X_FILERIGHT");
  table.add<X_FILEFNP>("X_FILEFNP");
  table.add<X_MAPW>("X_MAPW");
}

XB_MODULE(register_attach_database);

}  // namespace qkit
