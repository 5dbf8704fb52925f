// The workstation's printers on Linux: read from the station's printer file in the
// temporary folder, "PRINTR" + station id + ".TXT", one printer a line with the fields
// name;port;type;driver;flag. A type beginning "LOCAL" marks a printer of this station, a
// flag beginning "D" the default one. A line with fewer than five fields spoils the whole
// list, which is then empty; so is a missing file. The list is read once a run.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/descriptors.hpp"
#include "base/station.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

constexpr std::size_t kFields = 5;
constexpr std::size_t kName = 0;
constexpr std::size_t kType = 2;
constexpr std::size_t kFlag = 4;
constexpr std::size_t kDetailFields = 4;
constexpr std::string_view kLocalType = "LOCAL";
constexpr std::string_view kDefaultFlag = "D";
constexpr char kSeparator = ';';

using Row = std::vector<std::string>;

/// The cache: none until the first request.
struct PrinterList {
  std::optional<std::vector<Row>> rows;
};

/// A delimited text file: one row a line (CR LF or LF), fields split at the separator.
/// Empty lines are skipped. None when the file cannot be read.
std::optional<std::vector<Row>> read_delimited(const std::string& path, char separator) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<Row> rows;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    Row row;
    for (std::size_t start = 0;;) {
      const std::size_t end = line.find(separator, start);
      row.push_back(line.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string list_file() {
  DescriptorTable descriptors;
  const std::optional<int> temporary = descriptor_number("TMP");
  const std::string folder =
      temporary && descriptors.contains(*temporary) ? descriptors[*temporary].folder().get() : std::string();
  return folder + "PRINTR" + Q_STATID() + ".TXT";
}

bool begins(const std::string& text, std::string_view prefix) { return text.starts_with(prefix); }

const std::vector<Row>& printer_rows() {
  std::optional<std::vector<Row>>& rows = xb::rt().state<PrinterList>().rows;
  if (!rows) {
    rows = read_delimited(list_file(), kSeparator).value_or(std::vector<Row>{});
    for (const Row& row : *rows)
      if (row.size() < kFields) {
        rows->clear();
        break;
      }
  }
  return *rows;
}

xb::Value texts(const Row& row, std::size_t count) {
  std::vector<xb::Value> items;
  for (std::size_t i = 0; i < count && i < row.size(); ++i) items.emplace_back(row[i]);
  return xb::Value::array(std::move(items));
}

}  // namespace

xb::Value READPRINTERS() {
  std::vector<xb::Value> rows;
  for (const Row& row : printer_rows()) rows.push_back(texts(row, row.size()));
  return xb::Value::array(std::move(rows));
}

xb::Value GETPRINTERS(xb::OrEmpty<bool> details, xb::OrEmpty<bool> local_only) {
  std::vector<xb::Value> printers;
  for (const Row& row : printer_rows()) {
    if (*local_only && !begins(row[kType], kLocalType)) continue;
    printers.push_back(*details ? texts(row, kDetailFields) : xb::Value(row[kName]));
  }
  return xb::Value::array(std::move(printers));
}

std::string GETDEFAULTPRINTER() {
  for (const Row& row : printer_rows())
    if (begins(row[kFlag], kDefaultFlag)) return row[kName];
  return {};
}

xb::Value GETSHORTFILENAME(xb::Value name) { return name; }

void register_printer_list(xb::FunctionTable& table) {
  table.add<READPRINTERS>("READPRINTERS");
  table.add<GETPRINTERS>("GETPRINTERS");
  table.add<GETDEFAULTPRINTER>("GETDEFAULTPRINTER");
  table.add<GETSHORTFILENAME>("GETSHORTFILENAME");
}

XB_MODULE(register_printer_list);

}  // namespace qkit
