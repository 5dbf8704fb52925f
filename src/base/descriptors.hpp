// The file-descriptor table: every table of a company database is reached through an alias.
//
// The table is seven parallel public arrays that scripts index by descriptor number
// (Q_FILEPATHES, Q_FILENAMES, Q_USERNAMES, Q_INDEXFILES, Q_FILEKEY, Q_ACCESMODE, Q_LOGKEY);
// C++ sees entry n through a Descriptor view. The number of an alias is held in the memory
// variable FIL_<alias> and is also the work area in which that table is opened. Scratch
// work areas for tables outside the table come from 201 upward, past the last descriptor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/function_table.hpp"
#include "runtime/values/record.hpp"

namespace qkit {

/// The access modes of an entry and of the whole database.
namespace access_mode {
inline constexpr std::string_view Writable = "W";
inline constexpr std::string_view ReadOnly = "R";
inline constexpr std::string_view Absent = "A";  ///< the probe found no file
}  // namespace access_mode

/// Every entry has exactly this many index names; an empty name ends the list.
inline constexpr std::size_t kIndexSlots = 8;
/// The first scratch work area.
inline constexpr int kFirstScratchArea = 201;
/// The extension of tables.
inline constexpr std::string_view kTableExtension = ".DBF";

/// Entry n of the descriptor table, one element of each of the seven arrays.
class Descriptor {
 public:
  xb::Slot<std::string> folder() const { return xb::Slot<std::string>(at(Column::Folder)); }
  /// Folder and file name without extension (for a printer target, the device as written).
  xb::Slot<std::string> file_name() const { return xb::Slot<std::string>(at(Column::FileName)); }
  /// The name shown in messages.
  xb::Slot<std::string> user_name() const { return xb::Slot<std::string>(at(Column::UserName)); }
  /// Exactly eight index file names with folder; order 1 is the first.
  xb::Slot<xb::ArrayPtr> indexes() const { return xb::Slot<xb::ArrayPtr>(at(Column::Indexes)); }
  /// The key expression of the primary key.
  xb::Slot<std::string> key() const { return xb::Slot<std::string>(at(Column::Key)); }
  xb::Slot<std::string> access() const { return xb::Slot<std::string>(at(Column::Access)); }
  /// The block that gives the journal key of the current record; none: the key expression.
  xb::Slot<xb::BlockPtr> log_key() const { return xb::Slot<xb::BlockPtr>(at(Column::LogKey)); }

  /// The index names up to the first empty one.
  std::vector<std::string> index_names() const;

 private:
  friend class DescriptorTable;
  enum class Column { Folder, FileName, UserName, Indexes, Key, Access, LogKey };
  Descriptor(std::vector<xb::ArrayPtr> columns, std::size_t number) : columns_(std::move(columns)), number_(number) {}
  xb::Value& at(Column column) const { return columns_[static_cast<std::size_t>(column)]->items[number_ - 1]; }

  std::vector<xb::ArrayPtr> columns_;
  std::size_t number_;
};

/// A descriptor entry to add or to write over an existing one.
struct DescriptorEntry {
  std::string folder;
  std::string file_name;
  std::string user_name;
  std::vector<std::string> indexes;  ///< cut or padded to eight names when written
  std::string key;
  std::string access{access_mode::Writable};
  xb::BlockPtr log_key;
};

/// The seven public arrays as they stand now. A missing array is made empty.
class DescriptorTable {
 public:
  DescriptorTable();

  /// The number of entries (of the file-name array).
  std::size_t size() const;
  /// Whether all seven arrays have the same length.
  bool consistent() const;
  bool contains(int number) const { return number >= 1 && static_cast<std::size_t>(number) <= size(); }
  /// Entry n (1-based); the caller has checked it with contains().
  Descriptor operator[](int number) const { return Descriptor(columns_, static_cast<std::size_t>(number)); }

  /// Appends an entry and gives its number.
  int add(const DescriptorEntry& entry);
  /// Writes every part of an entry over entry n.
  void write(int number, const DescriptorEntry& entry);
  /// Makes all seven arrays empty again (a new start-up).
  void clear();

 private:
  std::vector<xb::ArrayPtr> columns_;
};

/// Eight index names: cut to eight, or padded with empty names.
xb::ArrayPtr index_array(const std::vector<std::string>& names);

/// The descriptor number held in FIL_<alias>, when it holds a number.
std::optional<int> descriptor_number(std::string_view alias);
/// Gives FIL_<alias> the number: the visible variable of the name, or a new public.
void set_descriptor_number(std::string_view alias, int number);

/// The global access mode: "W" at program start, "R" for a read-only database.
std::string global_access_mode();

std::string Q_SETACCESMODE(xb::Opt<std::string> mode);
void Q_GETACCESMODE(xb::ArrayPtr numbers);
int Q_NEWSELECT();
/// Adds an entry for a new alias, or redefines the entry of an alias that has one.
void Q_NEWALIAS(xb::Value alias, xb::Value path, xb::Value name, xb::Value user, xb::Value indexes, xb::Value key,
                xb::Value mode, xb::Value log_key);
std::string Q_DBEXT();

void register_descriptors(xb::FunctionTable& table);

}  // namespace qkit
