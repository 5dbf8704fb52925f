// The checker over the scripts that the updater stores: each must be sound as it stands.
#include <gtest/gtest.h>

#include <string>

#include "payloads/payloads.hpp"
#include "runtime/runtime.hpp"
#include "script/script_checker.hpp"

namespace qkit {
namespace {

TEST(StoredScripts, PassTheChecker) {
  xb::Runtime runtime;
  const std::pair<const char*, std::string_view> scripts[] = {
      {"E3_394", payloads::E3_394()}, {"E3_XML", payloads::E3_XML()}, {"X_MFPS", payloads::X_MFPS()},
      {"T1EXT5", payloads::T1EXT5()}, {"T2EXT5", payloads::T2EXT5()}, {"E5_CER", payloads::E5_CER()},
      {"T1EXT2", payloads::T1EXT2()}, {"T2EXT2", payloads::T2EXT2()}, {"UX_UPD", payloads::UX_UPD()},
      {"PRINTL", payloads::PRINTL()},
  };
  for (const auto& [name, text] : scripts)
    EXPECT_EQ(first_syntax_fault(std::string(text)).value_or("sound"), "sound") << name;
}

}  // namespace
}  // namespace qkit
