// Little- and big-endian integers inside byte buffers, as the file formats store them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xb::bytes {

// The step through unsigned char keeps bytes from 0x80 up positive where char is signed. The
// caller keeps `at` inside the buffer, since operator[] does not check it.
inline std::uint32_t u8(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }

inline std::uint16_t le16(std::string_view b, std::size_t at) {
  // The bytes 34 12 (hex) give 0x1234 here; be16 reads the same two as 0x3412.
  return static_cast<std::uint16_t>(u8(b, at) | u8(b, at + 1) << 8);
}
inline std::uint32_t le32(std::string_view b, std::size_t at) {
  // u8 yields an unsigned 32-bit value, so the shift by 24 cannot overflow a signed int.
  return u8(b, at) | u8(b, at + 1) << 8 | u8(b, at + 2) << 16 | u8(b, at + 3) << 24;
}
inline std::uint16_t be16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(u8(b, at) << 8 | u8(b, at + 1));
}
inline std::uint32_t be32(std::string_view b, std::size_t at) {
  return u8(b, at) << 24 | u8(b, at + 1) << 16 | u8(b, at + 2) << 8 | u8(b, at + 3);
}

// Overwrites bytes already in `b` and never grows it; bits above the low sixteen are dropped, so
// 0x12345 is stored as 45 23.
inline void put_le16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
inline void put_le32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}
inline void put_be16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v >> 8 & 0xFF);
  b[at + 1] = static_cast<char>(v & 0xFF);
}
inline void put_be32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * (3 - i)) & 0xFF);
}

}  // namespace xb::bytes
