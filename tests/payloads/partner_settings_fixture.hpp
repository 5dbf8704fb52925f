// The partner-verification settings (X_MFPS) as the goods application runs them: both
// hashes declared, the file D394.INI in the folder D394 beside the D394 tables.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "payloads/goods_database.hpp"
#include "payloads/payloads.hpp"
#include "runtime/expr/compiler.hpp"
#include "runtime/os/platform.hpp"

namespace payloads::testing {

class PartnerSettings : public GoodsDatabaseTest {
 protected:
  PartnerSettings() {
    add_command("X_MFPS", std::string(X_MFPS()));
    set("Perioada", xb::Value("2016.11"));
    set("VERMFP_STARE", xb::Value());
    set("VERMFP_SETARI", xb::Value());
    set_company({{"COD_FISCAL", "RO7654321"}});
  }

  std::string settings_file() const { return file("D394") + xb::os::path_separator + "D394.INI"; }

  void write_settings(const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(settings_file()).parent_path());
    folder.write(settings_file(), text);
  }

  /// A member of VERMFP_STARE, or of a section of VERMFP_SETARI.
  xb::Value state(const std::string& key) { return xb::evaluate("VERMFP_STARE[\"" + key + "\"]"); }
  xb::Value setting(const std::string& section, const std::string& key) {
    return xb::evaluate("VERMFP_SETARI[\"" + section + "\"][\"" + key + "\"]");
  }

  /// The section names held in VERMFP_SETARI, in order.
  std::vector<std::string> sections() {
    std::vector<std::string> names;
    const xb::Value keys = call("HKEYS", {value("VERMFP_SETARI")});
    for (const xb::Value& key : keys.items()) names.push_back(key.text());
    return names;
  }
};

}  // namespace payloads::testing
