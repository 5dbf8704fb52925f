/*
 * Chooses the memo format, opens or creates the file and passes its ownership to the class of that
 * format, and derives the memo file's name from the table's. Every kind but Fpt is handled as DBT,
 * None included, so callers must deal with None first.
 */
#include "runtime/tables/memo_file.hpp"

#include "runtime/tables/locks.hpp"
#include "runtime/tables/memo_dbt.hpp"
#include "runtime/tables/memo_fpt.hpp"

namespace xb {

namespace {

constexpr std::string_view kDbtExtension = ".DBT";
constexpr std::string_view kFptExtension = ".FPT";

/// The extension in the case of the table's own extension, so that lower-case names stay so.
std::string extension_like(std::string_view extension, const std::string& table_path) {
  // The first character after the last dot decides: "orders.dbf" gives ".dbt", while "ORDERS.DBF"
  // or a name without a dot gives ".DBT".
  const std::size_t dot = table_path.find_last_of('.');
  const bool lower = dot != std::string::npos && dot + 1 < table_path.size() && table_path[dot + 1] >= 'a' &&
                     table_path[dot + 1] <= 'z';
  std::string result(extension);
  if (lower)
    for (char& c : result) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return result;
}

}  // namespace

MemoFile::AllocationLock::AllocationLock(MemoFile& memo) : memo_(memo) {
  // If the wait ends in an exception the object was never built, so its destructor does not
  // release a lock that was not obtained.
  if (memo_.shared_)
    locks::acquire([&] { return memo_.file_->lock(locks::kBase, 1, os::LockKind::Exclusive); }, memo_.path());
}

// Runs on exceptions too, so a failed write does not leave other stations waiting.
MemoFile::AllocationLock::~AllocationLock() {
  if (memo_.shared_) memo_.file_->unlock(locks::kBase, 1);
}

std::unique_ptr<MemoFile> MemoFile::open(MemoKind kind, const std::string& path, os::Access access, os::Share share,
                                         int& error) {
  auto file = os::File::open(path, access, share, error);
  if (!file) return nullptr;
  // Any mode but exclusive counts as shared, which makes later allocations take the lock.
  const bool shared = share != os::Share::Exclusive;
  if (kind == MemoKind::Fpt) return FptFile::attach(std::move(file), shared);
  return DbtFile::attach(std::move(file), shared);
}

std::unique_ptr<MemoFile> MemoFile::create(MemoKind kind, const std::string& path, int& error) {
  auto file = os::File::create(path, os::Share::Exclusive, error);
  if (!file) return nullptr;
  if (kind == MemoKind::Fpt) return FptFile::initialise(std::move(file));
  return DbtFile::initialise(std::move(file));
}

std::string MemoFile::path_for(MemoKind kind, const std::string& table_path) {
  const std::size_t slash = table_path.find_last_of("/\\");
  const std::size_t dot = table_path.find_last_of('.');
  // A dot counts only after the last slash: "data.old/orders" keeps its whole name as the stem,
  // "data/orders.dbf" loses ".dbf".
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = has_extension ? table_path.substr(0, dot) : table_path;
  return stem + extension_like(kind == MemoKind::Fpt ? kFptExtension : kDbtExtension, table_path);
}

}  // namespace xb
