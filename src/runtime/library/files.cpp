/*
 * Gives scripts file access by handle number, whole-file reads and writes, folder listings and the
 * environment. FOPEN and FCREATE put an os::File into the runtime's FileHandles; FREAD, FWRITE and
 * FSEEK find it by number and keep its position here, since the os layer reads and writes at
 * explicit offsets. Results that pass through done() overwrite the error that FERROR reports, so a
 * success clears an earlier failure. FILE, DIRECTORY, CURDIR and GETENV leave that error alone.
 */
#include "runtime/library/files.hpp"

#include <algorithm>
#include <map>
#include <memory>

#include "runtime/file_names.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/os/file.hpp"
#include "runtime/os/file_names.hpp"
#include "runtime/os/folders.hpp"
#include "runtime/os/platform.hpp"
#include "runtime/runtime.hpp"

namespace xb {

namespace {

constexpr int kFailed = -1;
constexpr int kFirstHandle = 5;  // 0 to 4 are the standard streams under DOS
constexpr int kAccessBits = 3;
constexpr int kShareBits = 0x70;
constexpr int kNegativeSeek = 131;
constexpr char kEndOfFile = 0x1A;
constexpr std::string_view kEveryFile = "*.*";

struct OpenFile {
  std::unique_ptr<os::File> file;
  // Offset of the next read or write. It may lie past the end of the file, since FSEEK refuses
  // only negative positions.
  std::uint64_t position = 0;
};

/// The open files of a runtime by handle number, and the error of the last call.
struct FileHandles {
  std::map<int, OpenFile> open;
  int last_error = 0;

  // Takes the lowest free number, so numbers are used again: with 5, 6 and 7 open, closing 6 makes
  // the next file 6.
  int add(std::unique_ptr<os::File> file) {
    int handle = kFirstHandle;
    while (open.contains(handle)) ++handle;
    open[handle] = OpenFile{std::move(file), 0};
    return handle;
  }
};

FileHandles& handles() { return rt().state<FileHandles>(); }

/// Records the outcome of a call for FERROR and passes the result through.
template <class T>
T done(T result, int error = 0) {
  handles().last_error = error;
  return result;
}

// The pointer stays good until this handle is closed, because map entries do not move when others
// come and go. An unknown number gives nullptr.
OpenFile* find(int handle) {
  auto& open = handles().open;
  const auto it = open.find(handle);
  return it == open.end() ? nullptr : &it->second;
}

// Bits that match neither writing mode give read access.
os::Access access_of(int mode) {
  switch (mode & kAccessBits) {
    case fopen_mode::Write: return os::Access::Write;
    case fopen_mode::ReadWrite: return os::Access::ReadWrite;
    default: return os::Access::Read;
  }
}

// Compatibility mode and deny-none both let other shared opens in but keep an exclusive
// opener out, as on a DOS network; nothing denies reading alone, so deny-read is exclusive.
os::Share share_of(int mode) {
  switch (mode & kShareBits) {
    case fopen_mode::Exclusive:
    case fopen_mode::DenyRead: return os::Share::Exclusive;
    case fopen_mode::DenyWrite: return os::Share::DenyWrite;
    default: return os::Share::Shared;
  }
}

std::int64_t end_of(OpenFile& open) { return open.file->size(); }

// Scripts pick the fields by position: 1 name, 2 size, 3 date, 4 time, 5 attributes.
Value entry_value(const os::FolderEntry& entry) {
  return Value::array({Value(entry.name), Value(static_cast<long long>(entry.size)), Value(entry.date),
                       Value(entry.time), Value(entry.attributes)});
}

/// A mask that names a folder (or nothing) lists everything in it.
std::string full_mask(const std::string& mask) {
  if (mask.empty() || os::last_component(mask) == mask.size()) return mask + std::string(kEveryFile);
  return mask;
}

}  // namespace

int FOPEN(TextOrEmpty name, OrEmpty<int> mode) {
  int error = 0;
  auto file = os::File::open(file_name(*name), access_of(*mode), share_of(*mode), error);
  if (!file) return done(kFailed, error);
  return done(handles().add(std::move(file)));
}

int FCREATE(TextOrEmpty name, OrEmpty<int>) {
  // The attribute of DOS (read-only, hidden, system) is not kept: the file stays usable.
  int error = 0;
  auto file = os::File::create(file_name(*name), os::Share::Shared, error);
  if (!file) return done(kFailed, error);
  return done(handles().add(std::move(file)));
}

bool FCLOSE(OrEmpty<int> handle) {
  // Erasing the entry destroys the os::File it owns; there is no separate close. An unknown number
  // erases nothing and is reported as an invalid handle.
  if (handles().open.erase(*handle) == 0) return done(false, os_error::InvalidHandle);
  return done(true);
}

int FREAD(OrEmpty<int> handle, Out<std::string> buffer, OrEmpty<long long> count) {
  OpenFile* open = find(*handle);
  if (open == nullptr) return done(0, os_error::InvalidHandle);
  // As in xBase, the bytes go into the caller's buffer, which must be long enough.
  const Value current = buffer.current();
  // Works on a copy that is assigned back only after a successful read. A short read keeps the
  // rest: "ab" read into "12345" gives "ab345".
  std::string bytes = current.text_or_empty();
  // A count of 100 with a buffer of 10 bytes reads 10, a negative count nothing.
  const std::size_t wanted =
      static_cast<std::size_t>(std::clamp<long long>(*count, 0, static_cast<long long>(bytes.size())));
  const std::ptrdiff_t read = open->file->read_at(open->position, bytes.data(), wanted);
  if (read < 0) return done(0, open->file->last_error());
  open->position += static_cast<std::uint64_t>(read);
  buffer = bytes;
  return done(static_cast<int>(read));
}

int FWRITE(OrEmpty<int> handle, TextOrEmpty text, Opt<long long> count) {
  OpenFile* open = find(*handle);
  if (open == nullptr) return done(0, os_error::InvalidHandle);
  // A missing count writes the whole text. A given one is held to its length: 100 with a text of 3
  // bytes writes 3, and -1 writes nothing.
  const std::size_t size =
      count ? static_cast<std::size_t>(std::clamp<long long>(*count, 0, static_cast<long long>(text->size())))
            : text->size();
  // The position moves only after the write succeeded, so a failed call can be repeated at the
  // same place.
  if (!open->file->write_at(open->position, text->data(), size)) return done(0, open->file->last_error());
  open->position += size;
  return done(static_cast<int>(size));
}

long long FSEEK(OrEmpty<int> handle, OrEmpty<long long> offset, OrEmpty<int> origin) {
  OpenFile* open = find(*handle);
  if (open == nullptr) return done(0LL, os_error::InvalidHandle);
  // An origin that is neither Current nor End counts from the start. From position 10, offset -4
  // with Current gives 6, while -14 would give -4 and is refused.
  long long base = 0;
  if (*origin == fseek_origin::Current) base = static_cast<long long>(open->position);
  if (*origin == fseek_origin::End) {
    const std::int64_t end = end_of(*open);
    if (end < 0) return done(static_cast<long long>(open->position), open->file->last_error());
    base = end;
  }
  const long long target = base + *offset;
  // A position before the start is refused and the file stays where it was.
  if (target < 0) return done(static_cast<long long>(open->position), kNegativeSeek);
  open->position = static_cast<std::uint64_t>(target);
  return done(target);
}

// Does not go through done(), so asking for the error does not clear it.
int FERROR() { return handles().last_error; }

// Lends the file while FileHandles keeps owning it, so the pointer must not be used after FCLOSE.
// Reads and writes made through it do not move the position kept here.
os::File* handle_file(int handle) {
  OpenFile* open = find(handle);
  return open == nullptr ? nullptr : open->file.get();
}

int FERASE(TextOrEmpty name) {
  // The script gets 0 or -1; the system's own code is kept for FERROR.
  const int error = os::erase_file(file_name(*name));
  return done(error == 0 ? 0 : kFailed, error);
}

int FRENAME(TextOrEmpty from, TextOrEmpty to) {
  const int error = os::rename_file(file_name(*from), file_name(*to));
  return done(error == 0 ? 0 : kFailed, error);
}

bool FILE(TextOrEmpty mask) {
  if (mask->empty()) return false;
  os::ListingFilter filter;
  // Hidden and system files count as existing too. A mask with wildcards is true as soon as one
  // entry matches.
  filter.hidden = filter.system = true;
  return !os::list_folder(file_name(*mask), filter).empty();
}

Value DIRECTORY(TextOrEmpty mask, TextOrEmpty attributes) {
  std::vector<Value> entries;
  for (const os::FolderEntry& entry :
       os::list_folder(full_mask(file_name(*mask)), os::ListingFilter::from_letters(*attributes)))
    entries.push_back(entry_value(entry));
  return Value::array(std::move(entries));
}

std::string CURDIR(TextOrEmpty drive) {
  std::optional<char> letter;
  // Only the first character counts, so "C" and "C:" ask for the same drive.
  if (!drive->empty()) letter = (*drive)[0];
  std::string folder = os::current_folder(letter);
  // Without the drive and the leading separator, as xBase gives it.
  if (os::is_windows && folder.size() >= 2 && folder[1] == ':') folder.erase(0, 2);
  // Under Windows "C:\DATA" is "\DATA" by now and leaves as "DATA"; a root folder gives an empty
  // text.
  if (!folder.empty() && os::is_separator(folder.front())) folder.erase(0, 1);
  return folder;
}

// A variable that is not set looks the same as an empty one.
std::string GETENV(TextOrEmpty name) { return os::get_environment(*name).value_or(""); }

std::string MEMOREAD(TextOrEmpty name) {
  int error = 0;
  auto file = os::File::open(file_name(*name), os::Access::Read, os::Share::Shared, error);
  // An empty text can mean a failure or an empty file; FERROR tells them apart.
  if (!file) return done(std::string(), error);
  const std::int64_t size = file->size();
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  const std::ptrdiff_t read = file->read_at(0, text.data(), text.size());
  if (read < 0) return done(std::string(), file->last_error());
  // Fewer bytes than the size may arrive, so the text is cut to what was read.
  text.resize(static_cast<std::size_t>(read));
  // The end-of-file mark that MEMOWRIT writes is not part of the text.
  if (!text.empty() && text.back() == kEndOfFile) text.pop_back();
  return done(text);
}

bool MEMOWRIT(TextOrEmpty name, TextOrEmpty text) {
  int error = 0;
  auto file = os::File::create(file_name(*name), os::Share::Exclusive, error);
  if (!file) return done(false, error);
  // The mark is added even to an empty text. MEMOREAD takes off exactly one, so a text that itself
  // ends in this byte comes back whole.
  const std::string bytes = *text + kEndOfFile;
  if (!file->write_at(0, bytes.data(), bytes.size())) return done(false, file->last_error());
  return done(true);
}

void register_files(FunctionTable& table) {
  // Nothing here is marked pure: the results depend on files, handles or the environment, and many
  // calls also set the error for FERROR.
  table.add<FOPEN>("FOPEN");
  table.add<FCREATE>("FCREATE");
  table.add<FCLOSE>("FCLOSE");
  table.add<FREAD>("FREAD");
  table.add<FWRITE>("FWRITE");
  table.add<FSEEK>("FSEEK");
  table.add<FERROR>("FERROR");
  table.add<FERASE>("FERASE");
  table.add<FRENAME>("FRENAME");
  table.add<FILE>("FILE");
  table.add<DIRECTORY>("DIRECTORY");
  table.add<CURDIR>("CURDIR");
  table.add<GETENV>("GETENV");
  table.add<MEMOREAD>("MEMOREAD");
  table.add<MEMOWRIT>("MEMOWRIT");
}

}  // namespace xb
