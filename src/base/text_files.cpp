/*
 * Reads and writes text files through one input file and one output file at a time, both kept in
 * the runtime's state. Reading goes through a buffer that always lets the next character be looked
 * at before it is taken; Q_GETLINE, Q_GETCHAR and Q_NEXTCHAR share its position and can be mixed.
 * Writing is unbuffered here and goes straight to the handle. Q_FILEERR follows the file
 * operations and ends the program on an error, so most results are simply true. Q_MEMOREAD and
 * Q_MEMOWRIT handle whole files apart from that state.
 */
#include "base/text_files.hpp"

#include <algorithm>

#include "base/file_case.hpp"
#include "base/files.hpp"
#include "base/quit.hpp"
#include "runtime/library/files.hpp"
#include "runtime/library/text.hpp"
#include "runtime/runtime.hpp"
#include "runtime/values/text.hpp"

namespace qkit {

namespace {

constexpr std::size_t kReadSize = 512;
constexpr std::size_t kWriteSize = 256;
constexpr char kEndOfText = 0x1A;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kFormFeed = '\f';
constexpr std::string_view kLineEnd = "\r\n";
/// What the reader finds past the end of the file: two end marks, of which one counts.
constexpr std::string_view kPastTheEnd = "\x1A\x1A";

InputFile& input() { return xb::rt().state<InputFile>(); }
OutputFile& output() { return xb::rt().state<OutputFile>(); }

void check(const std::string& file) { Q_FILEERR({file}); }

/// Refills the buffer once the position has reached its last valid character, keeping
/// that character in front, so that the next one can always be looked at.
void fill_input() {
  InputFile& in = input();
  // The position is that of the next character, counted from 1. At the last valid character the
  // buffer is refilled early with that character in front: at position 512 of 512, a full read
  // gives 513 valid characters and the position goes back to 1.
  if (in.position < in.valid) return;
  std::string kept;
  if (in.position == in.valid) kept = in.buffer.substr(in.position - 1, 1);
  std::string chunk(kReadSize, ' ');
  // FREAD writes through a reference only.
  auto target = std::make_shared<xb::Value>(xb::Value(chunk));
  const int read = xb::FREAD({in.handle}, xb::Out<std::string>(target.get()), {static_cast<long long>(kReadSize)});
  check(in.name);
  if (read > 0) {
    chunk = target->text().substr(0, static_cast<std::size_t>(read));
    in.valid = static_cast<std::size_t>(read) + kept.size();
  } else {
    chunk = std::string(kPastTheEnd);
    // Counting one mark leaves the position at or near the last valid character, so further calls
    // come back here and the end mark is returned again for as long as the caller reads.
    in.valid = 1 + kept.size();
  }
  in.buffer = kept + chunk;
  in.position = 1;
}

char next_char() {
  fill_input();
  return input().buffer[input().position - 1];
}

char take_char() {
  const char c = next_char();
  ++input().position;
  return c;
}

void reset_input() { input() = InputFile{}; }

/// Closes the output file after the tail; true when its permissions could be set.
bool close_output(std::string_view tail) {
  OutputFile& out = output();
  if (!tail.empty()) {
    xb::FWRITE({out.handle}, {std::string(tail)}, std::nullopt);
    check(out.name);
  }
  xb::FCLOSE({out.handle});
  // A handle of 0 is how Q_OPENOUT knows that no output file is left open.
  out.handle = 0;
  check(out.name);
  return Q_HFDATTRIB({out.name});
}

void write_output(const std::string& bytes) {
  xb::FWRITE({output().handle}, {bytes}, std::nullopt);
  check(output().name);
}

}  // namespace

bool Q_FILEERR(xb::TextOrEmpty file) {
  // FERROR tells of the latest file operation, so this must be called before another one takes its
  // place.
  const int error = xb::FERROR();
  if (error != 0)
    Q_END(Level::Fatal,
          "Eroare DOS " + std::to_string(error) + " ptr. fisierul " + xb::UPPER(std::string(xb::trim_right(*file))));
  return true;
}

bool Q_OPENINP(xb::TextOrEmpty file) {
  // A file left open would stay locked against erasing and renaming.
  if (input().handle != 0) xb::FCLOSE({input().handle});
  reset_input();
  input().name = *file;
  {
    RawFileNames raw;
    input().handle = xb::FOPEN(file, {xb::fopen_mode::Read});
  }
  check(input().name);
  return true;
}

int Q_IHANDLE() { return input().handle; }

bool Q_GETLINE(xb::Out<std::string> line, xb::Out<std::string> line_end) {
  std::string text;
  std::string end;
  bool end_of_text = false;
  for (;;) {
    const char c = take_char();
    // The mark ends the line whether it was read from the file or supplied past its end.
    if (c == kEndOfText) {
      end_of_text = true;
      break;
    }
    if (c == kCarriageReturn || c == kLineFeed) {
      // CR LF and LF CR each count as one line end, but two equal characters do not pair, so
      // "a\n\nb" has an empty line in the middle.
      const char partner = c == kCarriageReturn ? kLineFeed : kCarriageReturn;
      end = std::string(1, c);
      if (next_char() == partner) end += take_char();
      break;
    }
    if (c == kFormFeed) {
      end = std::string(1, c);
      break;
    }
    text += c;
  }
  line = text;
  line_end = end;
  // A last line without a line end still counts. "a\r\nb" gives "a", then "b" with an empty line
  // end and true, and only the next call gives false.
  return !(end_of_text && text.empty());
}

std::string Q_GETCHAR() { return std::string(1, take_char()); }

std::string Q_NEXTCHAR() { return std::string(1, next_char()); }

bool Q_CLOSEINP() {
  // The reset clears the name, which the check still needs for its message.
  const std::string name = input().name;
  xb::FCLOSE({input().handle});
  reset_input();
  check(name);
  return true;
}

bool Q_OPENOUT(xb::TextOrEmpty file, xb::OrEmpty<bool> append) {
  // Lines already written stay in the file, and the handle is not lost.
  if (output().handle != 0) close_output("");
  OutputFile& out = output();
  out.name = *file;
  {
    RawFileNames raw;
    if (*append && xb::FILE(file)) {
      out.handle = xb::FOPEN(file, {xb::fopen_mode::Write});
      // After a failed open there is no seek, so the check below sees the error of the open
      // itself.
      if (out.handle > 0) xb::FSEEK({out.handle}, {0}, {xb::fseek_origin::End});
    } else {
      out.handle = xb::FCREATE(file, {0});
    }
  }
  check(out.name);
  return true;
}

bool Q_PUTLINE(xb::TextOrEmpty text, xb::Value line_end) {
  // Without a text for the line end CR LF is written; "" writes the text alone, so a line can be
  // built in several calls.
  write_output(*text + (line_end.is_text() ? line_end.text() : std::string(kLineEnd)));
  return true;
}

// A tail that is no text writes the end mark 0x1A. Passing "" writes nothing, which keeps the mark
// out of the middle of a file that is appended to later.
bool Q_CLOSEOUT(xb::Value tail) { return close_output(tail.is_text() ? tail.text() : std::string(1, kEndOfText)); }

std::string Q_MEMOREAD(xb::TextOrEmpty file) {
  RawFileNames raw;
  return xb::MEMOREAD(file);
}

bool Q_MEMOWRIT(xb::TextOrEmpty file, xb::Value text) {
  int handle = 0;
  {
    RawFileNames raw;
    handle = xb::FCREATE(file, {0});
  }
  check(*file);
  // The file has already been created by now, so a value that is no text leaves it empty.
  if (text.is_text()) {
    const std::string& bytes = text.text();
    // Each piece is checked before the next is written: 600 bytes go out as 256, 256 and 88.
    for (std::size_t at = 0; at < bytes.size(); at += kWriteSize) {
      xb::FWRITE({handle}, {bytes.substr(at, kWriteSize)}, std::nullopt);
      check(*file);
    }
  }
  xb::FCLOSE({handle});
  check(*file);
  return Q_HFDATTRIB(file);
}

void register_text_files(xb::FunctionTable& table) {
  table.add<Q_OPENINP>("Q_OPENINP");
  table.add<Q_IHANDLE>("Q_IHANDLE");
  table.add<Q_GETLINE>("Q_GETLINE");
  table.add<Q_GETCHAR>("Q_GETCHAR");
  table.add<Q_NEXTCHAR>("Q_NEXTCHAR");
  table.add<Q_CLOSEINP>("Q_CLOSEINP");
  table.add<Q_OPENOUT>("Q_OPENOUT");
  table.add<Q_PUTLINE>("Q_PUTLINE");
  table.add<Q_CLOSEOUT>("Q_CLOSEOUT");
  table.add<Q_FILEERR>("Q_FILEERR");
  table.add<Q_MEMOREAD>("Q_MEMOREAD");
  table.add<Q_MEMOWRIT>("Q_MEMOWRIT");
}

XB_MODULE(register_text_files);

}  // namespace qkit
