// The workstation's printers on Windows, as the system's print spooler lists them: local
// printers and connections to network printers, in the spooler's order. A printer row is
// {name, port, type, driver}; the type is "LOCAL" for a printer of this station and
// "NETWORK" for a connection, the same words the Linux program's printer file uses. The
// list is asked for anew at every call, so printers added while the program runs are seen.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

constexpr std::string_view kLocalType = "LOCAL";
constexpr std::string_view kNetworkType = "NETWORK";
constexpr DWORD kRowsLevel = 2;  // PRINTER_INFO_2: name, port, driver and attributes
constexpr DWORD kSpoolerPrinters = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;

struct Printer {
  std::string name;
  std::string port;
  std::string type;
  std::string driver;
};

std::string text_of(const char* text) { return text ? std::string(text) : std::string(); }

std::vector<Printer> spooler_printers() {
  DWORD needed = 0;
  DWORD count = 0;
  EnumPrintersA(kSpoolerPrinters, nullptr, kRowsLevel, nullptr, 0, &needed, &count);
  if (needed == 0) return {};
  // A printer added between the two calls makes the second one ask for more room.
  std::vector<BYTE> room(needed);
  if (!EnumPrintersA(kSpoolerPrinters, nullptr, kRowsLevel, room.data(), needed, &needed, &count)) return {};
  const auto* rows = reinterpret_cast<const PRINTER_INFO_2A*>(room.data());
  std::vector<Printer> printers;
  for (DWORD i = 0; i < count; ++i) {
    const bool network = (rows[i].Attributes & PRINTER_ATTRIBUTE_NETWORK) != 0;
    printers.push_back({text_of(rows[i].pPrinterName), text_of(rows[i].pPortName),
                        std::string(network ? kNetworkType : kLocalType), text_of(rows[i].pDriverName)});
  }
  return printers;
}

}  // namespace

/// The printers: names, or rows {name, port, type, driver} with details; only the local
/// ones when asked.
xb::Value GETPRINTERS(xb::OrEmpty<bool> details, xb::OrEmpty<bool> local_only) {
  std::vector<xb::Value> printers;
  for (const Printer& p : spooler_printers()) {
    if (*local_only && p.type != kLocalType) continue;
    printers.push_back(
        *details ? xb::Value::array({xb::Value(p.name), xb::Value(p.port), xb::Value(p.type), xb::Value(p.driver)})
                 : xb::Value(p.name));
  }
  return xb::Value::array(std::move(printers));
}

/// The default printer's name; empty when the station has none.
std::string GETDEFAULTPRINTER() {
  DWORD size = 0;
  GetDefaultPrinterA(nullptr, &size);
  if (size == 0) return {};
  std::string name(size, '\0');
  if (!GetDefaultPrinterA(name.data(), &size)) return {};
  name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
  return name;
}

/// The short (8.3) form of a path; the name as given when the system has none for it (or
/// when it is no text).
xb::Value GETSHORTFILENAME(xb::Value name) {
  if (!name.is_text()) return name;
  const std::string& path = name.text();
  const DWORD size = GetShortPathNameA(path.c_str(), nullptr, 0);
  if (size == 0) return name;
  std::string short_name(size, '\0');
  const DWORD length = GetShortPathNameA(path.c_str(), short_name.data(), size);
  if (length == 0 || length >= size) return name;
  short_name.resize(length);
  return xb::Value(short_name);
}

void register_printer_list(xb::FunctionTable& table) {
  table.add<GETPRINTERS>("GETPRINTERS");
  table.add<GETDEFAULTPRINTER>("GETDEFAULTPRINTER");
  table.add<GETSHORTFILENAME>("GETSHORTFILENAME");
}

XB_MODULE(register_printer_list);

}  // namespace qkit
