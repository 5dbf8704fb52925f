// What the print utility does with the stored list of the catalogue's current row: print a
// range of its pages again, hand it to a print package, view it, delete it.
//
// A list that carries an application code was written by this engine: its lines are sent
// again one by one and its page ends become the printer's page ends. A list without one is
// sent byte for byte. Print packages are general commands whose code begins with "PRINT";
// they receive the list in the private array q_gcmdparam. Without a general-command table
// the built-in package PRINT1 hands the list file to the system's print command.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// The built-in package's code and name.
inline constexpr std::string_view kBuiltInPackage = "PRINT1";
inline constexpr std::string_view kBuiltInPackageName = "Lansare imprimare";
/// The prefix of the codes of print packages.
inline constexpr std::string_view kPackagePrefix = "PRINT";

/// The catalogue row of a stored list, as read from the current row of lst.
struct StoredList {
  std::string application;
  std::string code;
  std::string name;
  xb::Date date;
  std::string time;
  int width = 0;
  int page_length = 0;
  int pages = 0;
  std::string printer_type;
  std::string paper_type;
  int sequence_length = 0;

  /// The list file: lists folder + code + ".LST", never outside the lists folder.
  std::string file() const;
};

/// The current row of lst; nothing when lst is not open or stands on no row.
std::optional<StoredList> current_stored_list();

/// Called with each page number as the re-print reaches it.
using PageShown = std::function<void(int page)>;

/// Prints pages `first` to `last` of the current row's list on the printer device.
void LIST_PRINT(int first, int last, const PageShown& shown);
/// Runs the print package on the current row's list; true when it ran and left slot 2 true.
bool EXEC_PPRINT(xb::TextOrEmpty code);
/// The text of the built-in package PRINT1.
std::string LIST_IMPL();
/// Shows the current row's list in the text viewer.
bool X_VIEWLIST();
/// Asks, then deletes the current row and, once it is deleted, its list file.
bool LIST_DELETE();

}  // namespace qkit
