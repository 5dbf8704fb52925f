// The print device: the name a printer job writes to, from the template of the prn
// descriptor or from the database's general command "FN_PRN", cached for the job; the
// check that a spool file can be written; and the printer-ready test with its dialog.
//
// Template placeholders in the file-name part (lower case, replaced in this order): a run
// of n "c" (the last n characters of the list code), "tttttt", "tttt", "tt" (the time),
// "aaaa", "aa" (the year), "ll" (the month), "zz" (the day), "ss" (the station id), "x" (the
// application code). In a device that is a command ("|..."), every value put in is quoted
// for the shell, so that a list code with $, &, ' or parentheses stays one word.
#pragma once

#include <optional>
#include <string>

#include "print/print_object.hpp"
#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The template with its placeholders replaced; a job gives the list code for "c".
std::string expand_device_template(std::string_view device_template, const std::optional<PrintJob>& job);

/// "-": forgets the cached name and gives it; a job alone: computes and caches it; mode ">":
/// the final name; otherwise the name to write to (".~~~" for a name ending in ".LST"); any
/// other text as first argument replaces the cached name and the previous one is given.
xb::Value Q_PDEVICE(xb::Value set, xb::Value mode, xb::Value job);
/// The name to write to, and the name the written file gets at the end.
std::string writing_device();
std::string final_device();

/// Whether a spool file of that name can be written: ports and (on Linux) commands pass,
/// any other name needs its folder; a missing one is shown on the message line.
bool spool_target_exists(std::string_view name);
/// Whether the system takes the name as a device without a folder (platform rule).
bool spool_device_needs_no_folder(std::string_view name);

/// True when printing may go on; `force` tests any device, else only PRN and LPT1.
bool Q_PRINTTEST(xb::Value force);

void register_print_device(xb::FunctionTable& table);

}  // namespace qkit
