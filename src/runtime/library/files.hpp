// The file functions: low-level files by handle number (FOPEN, FREAD...), whole files
// (MEMOREAD, MEMOWRIT), folders and the environment. FERROR gives the DOS-numbered error
// of the last call of any of them (0 after a success).
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace xb {

namespace os {
class File;
}

/// FOPEN's mode: the access in the low bits plus one share value.
namespace fopen_mode {
inline constexpr int Read = 0;
inline constexpr int Write = 1;
inline constexpr int ReadWrite = 2;
inline constexpr int Compatible = 0;
inline constexpr int Exclusive = 16;
inline constexpr int DenyWrite = 32;
inline constexpr int DenyRead = 48;
inline constexpr int DenyNone = 64;
}  // namespace fopen_mode

/// FSEEK's origins.
namespace fseek_origin {
inline constexpr int Begin = 0;
inline constexpr int Current = 1;
inline constexpr int End = 2;
}  // namespace fseek_origin

int FOPEN(TextOrEmpty name, OrEmpty<int> mode);
int FCREATE(TextOrEmpty name, OrEmpty<int> attribute);
bool FCLOSE(OrEmpty<int> handle);
int FREAD(OrEmpty<int> handle, Out<std::string> buffer, OrEmpty<long long> count);
int FWRITE(OrEmpty<int> handle, TextOrEmpty text, Opt<long long> count);
long long FSEEK(OrEmpty<int> handle, OrEmpty<long long> offset, OrEmpty<int> origin);
int FERROR();
int FERASE(TextOrEmpty name);
int FRENAME(TextOrEmpty from, TextOrEmpty to);
bool FILE(TextOrEmpty mask);
Value DIRECTORY(TextOrEmpty mask, TextOrEmpty attributes);
std::string CURDIR(TextOrEmpty drive);
std::string GETENV(TextOrEmpty name);
std::string MEMOREAD(TextOrEmpty name);
bool MEMOWRIT(TextOrEmpty name, TextOrEmpty text);

/// The file open under a handle number, or null: for C++ readers that read by offset in
/// larger pieces than FREAD gives. The handle's position is FSEEK's.
os::File* handle_file(int handle);

void register_files(FunctionTable& table);

}  // namespace xb
