// Print output: every text of an open job goes out through Q_PDEVOUT, which turns the print
// markup into the printer type's sequences and writes the text again after a printer error
// that the user chose to retry. Around it the page primitives: page breaks with header,
// titles and column headings, page ejects, margins, the job's start sequence, and the bold
// switches of the report sections.
//
// Print markup: chr(15) toggles bold, chr(14) italic, chr(17) underline (emitting the
// switch-on or switch-off sequence and keeping the state in the job); chr(21) and "1" to "4"
// selects that font, chr(21) followed by anything else the job's selected font; characters
// 128 to 255 go through the conversion table when the job has one.
#pragma once

#include <string>

#include "print/print_object.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The bytes that the text stands for in the job: markup turned into sequences.
std::string marked_up(const PrintJob& job, std::string_view text);

void Q_PDEVOUT(xb::Value value, xb::Value picture, xb::Value raw);
/// True when a new page began; `lines` NIL forces one.
bool Q_NEWPG(xb::Value job, xb::Value lines, xb::Value titles, xb::Value header);
void Q_EJECT(xb::ArrayPtr job);
int Q_PGOFFSET(xb::ArrayPtr job);
std::string Q_PRINISEQ(xb::ArrayPtr job);
void Q_STESCSECV(xb::Value section, xb::Value flag);
void Q_ESCSECV(xb::Value job, xb::TextOrEmpty step);

void register_print_output(xb::FunctionTable& table);

}  // namespace qkit
