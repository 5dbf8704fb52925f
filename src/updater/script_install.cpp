/*
 * Puts stored scripts into the general-command tables, driven by one constant list that gives each
 * script its table and its rule. install_script finds the row, takes a handle on the table and
 * goes on to replace or add. Both report through XLOG, so the journal must be open and the command
 * table open under its alias. A conflict with the database's own commands is logged as a warning
 * and changes nothing, while a code missing from the list is a run-time error.
 */
#include "updater/script_install.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "payloads/payloads.hpp"
#include "runtime/values/error.hpp"
#include "runtime/values/text.hpp"
#include "updater/open_table.hpp"
#include "updater/run_journal.hpp"

namespace updater {

namespace {

enum class Rule {
  Replace,  ///< the text of the existing command is replaced; none: a warning
  Add,      ///< a new command is appended; one already there: a warning
};

struct Installation {
  std::string_view code;  ///< what COD begins with
  std::string_view table;
  // A function and not the text itself, so the script is fetched only when a record is about to be
  // written.
  std::string_view (*payload)();
  Rule rule;
  std::string_view marker;       ///< replace only a command whose text lacks it
  std::string_view name;         ///< NUME of an added command
  std::string_view explanation;  ///< EXPL3 of a replaced command
};

// Code and table together identify a row: PRINTL stands here twice, once for each table. The blank
// that ends "U_UPD " belongs to the search, as it keeps a longer code such as "U_UPD2" from
// matching. The size must follow the number of rows, since a size too large would leave blank rows
// at the end.
constexpr std::array<Installation, 12> kInstallations = {{
    {"E3_394", kComponentCommands, payloads::E3_394, Rule::Replace},
    {"E3_XML", kComponentCommands, payloads::E3_XML, Rule::Replace},
    {"X_MFPS",
     kGoodsCommands,
     payloads::X_MFPS,
     Rule::Replace,
     {},
     {},
     "Atentie ! este diferit de qGOODT, contine q_meserr"},
    {"T1EXT5", kComponentCommands, payloads::T1EXT5, Rule::Replace},
    {"T2EXT5", kComponentCommands, payloads::T2EXT5, Rule::Replace},
    {"E5_CER", kComponentCommands, payloads::E5_CER, Rule::Replace},
    {"T1EXT2", kComponentCommands, payloads::T1EXT2, Rule::Replace, "jc_ext"},
    {"T2EXT2", kComponentCommands, payloads::T2EXT2, Rule::Replace, "jv_ext"},
    {"U_UPD ", kComponentCommands, payloads::UX_UPD, Rule::Add, {}, "Update baza de date"},
    {"PRINTL", kComponentCommands, payloads::PRINTL, Rule::Add, {}, "Modificare data listarii"},
    {"UU_UPD", kGoodsCommands, payloads::UX_UPD, Rule::Add, {}, "Update baza de date"},
    {"PRINTL", kGoodsCommands, payloads::PRINTL, Rule::Add, {}, "Modificare data listarii"},
}};

const Installation& installation(std::string_view code, std::string_view table) {
  const auto found = std::find_if(kInstallations.begin(), kInstallations.end(), [&](const Installation& i) {
    // Only the list's code is trimmed, so callers ask for "U_UPD" without the blank.
    return xb::trim_right(i.code) == code && i.table == table;
  });
  if (found == kInstallations.end()) {
    xb::ErrorInfo error;
    error.code = xb::ErrorCode::Argument;
    error.description = "No stored script " + std::string(code) + " for " + std::string(table);
    xb::fail(error);
  }
  return *found;
}

// Serves the log lines only. Anything but gcmdM reads as the component, which is enough because
// installation has already refused other tables.
std::string product_of(std::string_view table) { return table == kGoodsCommands ? "qGOODS" : "qGOODT"; }

void replace(const Installation& script, const OpenTable& commands, const std::string& code,
             const std::string& product) {
  // With a marker, a command whose text already holds it is passed over: T1EXT2 is replaced only
  // while its text lacks "jc_ext". If no other record matches, the warning is logged and the table
  // stays as it was.
  const bool found = commands.locate([&] {
    return begins_with(commands.text("COD"), script.code) &&
           (script.marker.empty() || !contains(commands.text("CMD"), script.marker));
  });
  if (!found) {
    XLOG("**  " + code + " -Comanda generala " + product + " inexistenta. Verificati!");
    return;
  }
  // locate has left the table on the record it found, and put writes to that record; its code and
  // name stay.
  commands.put("CMD", xb::Value::memo(std::string(script.payload())));
  if (!script.explanation.empty()) commands.put("EXPL3", xb::Value(script.explanation));
  XLOG("    " + code + " -comanda generala " + product + " a fost inlocuita");
}

void add(const Installation& script, const OpenTable& commands, const std::string& code, const std::string& product) {
  // COD is read with its padding, so a stored "U_UPD" still matches "U_UPD " when the field is at
  // least six wide.
  if (commands.locate([&] { return begins_with(commands.text("COD"), script.code); })) {
    XLOG("**  " + code + " -Comanda generala " + product +
         " existenta, nu poate fi adaugata varianta noua. Verificati!");
    return;
  }
  // The new record must be current before the first put, or the values would not go into it.
  commands.append();
  commands.put("COD", xb::Value(script.code));
  commands.put("CMD", xb::Value::memo(std::string(script.payload())));
  commands.put("NUME", xb::Value(script.name));
  commands.put("DESCH", xb::Value(true));
  XLOG("    " + code + " -comanda generala " + product + " a fost adaugata");
}

}  // namespace

void install_script(std::string_view code, std::string_view table) {
  // Comes before the handle is taken, so an unknown pair of code and table fails before any table
  // is touched.
  const Installation& script = installation(code, table);
  const OpenTable commands(table);
  const std::string trimmed(xb::trim_right(script.code));
  const std::string product = product_of(table);
  if (script.rule == Rule::Replace) {
    replace(script, commands, trimmed, product);
  } else {
    add(script, commands, trimmed, product);
  }
}

}  // namespace updater
