// The run journal: one text file for every run of the updater, appended to and never emptied,
// and the log of the database being updated, which becomes the memo of its update note.
//
// Lines go through the framework's text output (one output file at a time). A line logged
// with XLOG is in both the journal and the log; journal_line writes the journal alone.
#pragma once

#include <string>
#include <string_view>

#include "runtime/expr/function_table.hpp"

namespace updater {

/// The sub-folder that holds the journal when the current folder has one.
inline constexpr std::string_view kJournalFolder = "TMP";

/// "RV870B8" + station id + ".TXT", inside TMP when the current folder has that sub-folder.
std::string journal_file_name();
/// The eight lines that open a new journal.
std::vector<std::string> journal_header();
/// Creates the journal with its header when it does not exist yet.
void start_journal();

/// Opens the journal for appending.
void open_journal();
/// Writes one line to the open journal only.
void journal_line(std::string_view line);
/// Closes the journal without an end-of-text mark.
void close_journal();

/// Writes a line to the open journal and to the log of the current database.
void XLOG(std::string line);
/// The final view of the journal, from the framework started on `folder`.
void X_VIEWFILE(xb::TextOrEmpty folder);

void register_run_journal(xb::FunctionTable& table);

}  // namespace updater
