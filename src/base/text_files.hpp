// Text files, line by line through one input file and one output file at a time, and
// whole files at once.
//
// Lines end with CR LF unless the writer names another end; a file ends with one chr(26)
// unless the writer gives another tail. The reader takes CR LF, LF CR, a lone CR, a lone
// LF or a form feed as a line end and stops at chr(26); it keeps at most 513 characters of
// the file in memory, so files of any size are read. Every failed open, read, write or
// close ends the program with the system's error number and the file name (Q_FILEERR);
// only Q_MEMOREAD answers an empty text instead.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Module-wide state of the input file.
struct InputFile {
  int handle = 0;  ///< 0 when none is open
  std::string name;
  std::string buffer;
  std::size_t valid = 0;     ///< characters of the buffer that came from the file
  std::size_t position = 1;  ///< of the next character, 1-based
};

/// Module-wide state of the output file.
struct OutputFile {
  int handle = 0;  ///< 0 when none is open
  std::string name;
};

bool Q_OPENINP(xb::TextOrEmpty file);
int Q_IHANDLE();
/// The next line without its end, and the end found; false when the end of the text came
/// before any character of a line.
bool Q_GETLINE(xb::Out<std::string> line, xb::Out<std::string> line_end);
std::string Q_GETCHAR();
std::string Q_NEXTCHAR();
bool Q_CLOSEINP();
/// Opens the output file, at its end when `append` and it exists, else emptied or created.
/// An output file still open is closed first, without a tail.
bool Q_OPENOUT(xb::TextOrEmpty file, xb::OrEmpty<bool> append);
bool Q_PUTLINE(xb::TextOrEmpty text, xb::Value line_end);
/// Writes the tail (one chr(26) when it is not a text), closes the file and sets its
/// permissions; true when they could be set.
bool Q_CLOSEOUT(xb::Value tail);
/// Ends the program when the last file operation failed; true otherwise.
bool Q_FILEERR(xb::TextOrEmpty file);
std::string Q_MEMOREAD(xb::TextOrEmpty file);
/// Creates the file with the text (nothing when it is not a text); true when its
/// permissions could be set.
bool Q_MEMOWRIT(xb::TextOrEmpty file, xb::Value text);

void register_text_files(xb::FunctionTable& table);

}  // namespace qkit
