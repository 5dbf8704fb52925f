/*
 * Keeps one updater state per runtime and builds both target versions from a fixed stem plus that
 * state's release digit, so changing the digit changes the program title too.
 */
#include "updater/updater_state.hpp"

#include "runtime/runtime.hpp"

namespace updater {

UpdaterState& state() { return xb::rt().state<UpdaterState>(); }

std::string target_goods_version() { return std::string(kGoodsVersionStem) + state().release_digit; }
std::string target_component_version() { return std::string(kComponentVersionStem) + state().release_digit; }

std::string program_title() {
  return "qGOODS " + target_goods_version() + "/qGOODT " + target_component_version() +
         " -Update D300/D394 si corectii";
}

}  // namespace updater
