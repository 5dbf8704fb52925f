// The print engine's module state and what its parts share: the open job, the job status,
// the cached device name, the report section flags, and what a job puts aside while it runs.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/named_calls.hpp"
#include "print/print_object.hpp"

namespace qkit {

/// The job status (Q_PRNSTATUS).
enum class PrintStatus : int {
  Normal = 0,     ///< closing the job ejects the last page
  RangeDone = 1,  ///< the last requested page is done and ejected
  Abandoned = 10  ///< the user gave up after a printer error
};

struct PrintEngine {
  /// The open job; null between jobs.
  xb::ArrayPtr open_job;
  PrintStatus status = PrintStatus::Normal;
  /// The device name computed for the job; none between jobs.
  std::optional<xb::Value> device;
  /// The report sections' bold switches, by section name.
  std::map<std::string, bool, std::less<>> sections;

  // What the job put aside at its opening and gives back at its end.
  bool saved_switch = false;
  std::string saved_file;
  bool saved_to_printer = false;
  std::unique_ptr<SavedBottomLine> saved_bottom_line;
};

PrintEngine& print_engine();

/// The open job, when there is one.
std::optional<PrintJob> open_job();

/// Leaves the job's work: a break that the caller's guarded sequence takes.
[[noreturn]] void break_out_of_job();

/// The name of the job's stored list: lists folder + code + ".LST".
std::string list_file_name(const PrintJob& job);
/// The stored list of a list code: the code passes the file-name filter first, so that a
/// code read from the catalogue names a file in the lists folder and nowhere else.
std::string stored_list_file(std::string_view code);
/// The lists folder (the lst descriptor's folder, with its separator); "" without one.
std::string lists_folder();

/// The job's target again, from the start: its list file, or the device's writing name; a
/// target that cannot be opened leaves the job.
void reopen_target(const PrintJob& job);

/// Opens the printer file, overwriting; a name that cannot be opened is a printer error
/// (retried or given up through the error handler). False when it stays closed.
bool direct_printer_to(const std::string& name);

}  // namespace qkit
