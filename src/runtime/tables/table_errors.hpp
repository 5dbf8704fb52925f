// Checked file operations of the table engine: a failed write, flush or read is a run-time
// error naming the file, with the operating system's code; the handler may retry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/os/file.hpp"
#include "runtime/values/error.hpp"

namespace xb {

/// Writes every byte, raising a retryable write error until it succeeds.
void write_checked(os::File& file, std::uint64_t offset, std::string_view data);
/// Makes the written data reach the disk, raising a retryable write error until it does.
void sync_checked(os::File& file);
/// Cuts the file to `size` bytes, raising a retryable write error until it succeeds.
void truncate_checked(os::File& file, std::uint64_t size);
/// Reads up to `size` bytes (fewer at the end of the file), raising a retryable read error
/// for a failure. Gives the count read.
std::size_t read_checked(os::File& file, std::uint64_t offset, void* buffer, std::size_t size);
/// The size of the file, raising a retryable read error for a failure.
std::uint64_t size_checked(os::File& file);

/// A damaged or truncated file: an error naming the file and what is wrong with it.
ErrorInfo corruption(std::string_view filename, std::string_view detail);
/// Raises the damage; the operation that found it does not go on.
[[noreturn]] void fail_corrupt(std::string_view filename, std::string_view detail);

}  // namespace xb
