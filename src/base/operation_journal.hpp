// The operation journal: who did what to which record and when, in the database's table
// qlog.
//
// An operation writes a start entry before its work and marks the same entry as ended
// after it. Stations share the table, so the start entries are numbered under its file lock
// and the end mark is made under the record lock of the station's own entry, which the
// record pointer of its qlog work area keeps between the two. The journal is written only
// when the database has a journal table, the journal is on and the table is writable; in
// a read-only database only the operations "<" and ">" are journaled. The operation code
// is the private X_OPER that the operation's caller declares.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Module-wide state of the journal.
struct JournalState {
  bool on = false;
  bool view_print = false;
  std::string last_start;  ///< the sequence number of this station's last start entry
};

/// The operation code X_OPER, "?" when it is not a text.
std::string XOPER();
/// Whether the journal is written for the current operation.
bool journal_writes();

/// Opens qlog and locks it (the file, or with "R" the current record); true also when the
/// journal is not written.
bool Q_LOGLOCK(xb::TextOrEmpty mode);
/// "<" writes a start entry, ">" marks the last one as ended; true when written or when
/// the journal is not written; NIL for any other phase.
xb::Value Q_LOG(xb::Value phase, xb::Value key, xb::Value text, xb::Value alias, xb::Value user);
void Q_LOGUNLOCK();
void Q_LOGCLOSE();
/// The previous on-state; `on` true switches the journal on, a logical `view_print` sets
/// the view/print flag.
bool Q_LOGSTATE(xb::Value on, xb::Value view_print);
bool Q_LOGVPSTATE();

void register_operation_journal(xb::FunctionTable& table);

}  // namespace qkit
