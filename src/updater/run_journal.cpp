/*
 * Keeps the journal file and, beside it, the log text of the database being updated. Lines go to
 * whatever output is open and no handle is passed, so a caller must open the journal, write, then
 * close it. The name comes from the shared state, which must be set from journal_file_name before
 * start_journal. X_VIEWFILE shows the result once the writing is over.
 */
#include "updater/run_journal.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/build_text.hpp"
#include "base/paths.hpp"
#include "base/station.hpp"
#include "payloads/payloads.hpp"
#include "runtime/library/files.hpp"
#include "runtime/runtime.hpp"
#include "updater/hooks.hpp"
#include "updater/updater_state.hpp"

namespace updater {

namespace {

constexpr std::string_view kJournalStem = "RV870B";
constexpr std::string_view kJournalExtension = ".TXT";
constexpr std::size_t kRuleWidth = 82;
/// Ctrl+PgDn: the viewer opens at the end of the journal.
constexpr int kToTheEnd = 30;
constexpr int kViewWidth = 120;
constexpr int kViewPageLength = 60;
constexpr std::string_view kViewTitle = "qGOODS V 8.7B8 -Update D300/D394 si corectii";
constexpr std::string_view kPrintable = "P";
constexpr std::string_view kIsFolder = "D";
constexpr std::string_view kLinuxBuild = "linux";

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

std::string separator() { return std::string(1, qkit::build_rules().separator); }

/// Whether the build text names Linux, in any case.
bool built_for_linux() {
  std::string build = qkit::Q_BUILD();
  // The character is taken as unsigned because tolower is undefined for negative values, which a
  // plain char above 127 can have.
  std::transform(build.begin(), build.end(), build.begin(), [](unsigned char c) { return std::tolower(c); });
  return build.find(kLinuxBuild) != std::string::npos;
}

/// The journal's full name as the header shows it: on Linux the root, elsewhere the current
/// drive, then the current folder.
std::string journal_full_name() {
  const xb::Value current = call("CURDIR");
  const std::string folder = current.text_or_empty();
  // CURDIR gives the folder without drive or leading separator, so both are put in front: drive
  // "C:" and folder "DATA" make "C:\DATA".
  const std::string root = built_for_linux() ? separator() : qkit::process_folder().drive + separator();
  return qkit::Q_ADDPATH({state().journal_name}, {root + folder}, {false});
}

// A stem "X" gives "X, X3, X5, X6, X7"; the comma is left out only while the line is still empty.
// This is text for the header alone: the versions really accepted come from accepted_versions, and
// the two must be kept in step.
std::string versions_line(std::string_view stem) {
  std::string line;
  for (const char* suffix : {"", "3", "5", "6", "7"}) {
    line += line.empty() ? "" : ", ";
    (line += stem) += suffix;
  }
  return line;
}

}  // namespace

std::string journal_file_name() {
  std::string name =
      std::string(kJournalStem) + state().release_digit + qkit::Q_STATID() + std::string(kJournalExtension);
  const xb::Value kind = call("Q_FDEXIST", {xb::Value(kJournalFolder)});
  // Only a folder counts: a plain file called TMP leaves the journal in the current folder.
  if (kind.is_text() && kind.text() == kIsFolder) return std::string(kJournalFolder) + separator() + name;
  return name;
}

std::vector<std::string> journal_header() {
  return {program_title(),
          std::string(kRuleWidth, '~'),
          "Se aplica pentru baze de date qGOODS " + versions_line(kGoodsVersionStem),
          "                cu componenta qGOODT " + versions_line(kComponentVersionStem),
          "",
          "Fisier jurnal upgrade: " + journal_full_name(),
          "Pentru datele de contact ale partenerilor (distribuitorilor) ",
          "consultati pagina " + std::string(payloads::maker_site())};
}

void start_journal() {
  // An existing journal is left as it is, so the header is written once per file and not once per
  // run.
  if (call("FILE", {xb::Value(state().journal_name)}).logical()) return;
  // False starts a new file, where open_journal passes true to append. The FILE test above is what
  // keeps earlier runs from being lost here.
  call("Q_OPENOUT", {xb::Value(state().journal_name), xb::Value(false)});
  for (const std::string& line : journal_header()) journal_line(line);
  close_journal();
}

void open_journal() { call("Q_OPENOUT", {xb::Value(state().journal_name), xb::Value(true)}); }

void journal_line(std::string_view line) { call("Q_PUTLINE", {xb::Value(line)}); }

void close_journal() { call("Q_CLOSEOUT", {xb::Value("")}); }

// Needs the journal open. The log grows by one line with its CR/LF at each call and is not emptied
// here; write_update_note stores it as the memo of the note.
void XLOG(std::string line) {
  journal_line(line);
  (state().log_text += line) += kCrLf;
}

void X_VIEWFILE(xb::TextOrEmpty folder) {
  // Limits FIL_GCMD to this view: the variable goes when the function is left.
  xb::PrivateFrame frame(xb::rt().variables);
  // The start-up fills it, so that the viewer's help menu reaches the general commands.
  xb::rt().variables.declare_private("FIL_GCMD");
  start_framework(*folder);
  // The key waits in the keyboard buffer and is the first one the viewer reads. It is placed after
  // the framework's start, so that the start-up cannot use it up.
  call("Q_KEYBOARD", {xb::Value(xb::Value::number(kToTheEnd, 10, 0))});
  call("Q_VIEWFILE", {xb::Value(state().journal_name), xb::Value(kViewTitle), xb::Value(kViewWidth),
                      xb::Value(kViewPageLength), xb::Value(kPrintable)});
}

void register_run_journal(xb::FunctionTable& table) {
  table.add<XLOG>("XLOG");
  table.add<X_VIEWFILE>("X_VIEWFILE");
}

}  // namespace updater
