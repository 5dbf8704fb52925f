// What the parts of the updater share during one run: the switches of the command line, the
// accepted versions, the journal's name and the log of the database being updated.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace updater {

/// The identification of the program.
inline constexpr std::string_view kProgramId = "RV870B8 V 1.04";
/// The code of the goods application in the applications table.
inline constexpr std::string_view kGoodsCode = "M";
/// The application code under which the updater runs: the qGOODT component.
inline constexpr std::string_view kComponentCode = "t";
/// The versions before the release digit.
inline constexpr std::string_view kGoodsVersionStem = "V 8.7B";
inline constexpr std::string_view kComponentVersionStem = "V 4.3B";
inline constexpr std::string_view kCrLf = "\r\n";

struct UpdaterState {
  bool silent = false;  ///< update without asking
  std::vector<std::string> goods_versions;
  std::vector<std::string> component_versions;
  std::string journal_name;  ///< relative to the current folder
  /// The lines logged for the database being updated, each ending CR LF: the note's memo.
  std::string log_text;
  std::string release_digit = "8";
};

/// The updater's state in the current runtime.
UpdaterState& state();

/// The versions a database is brought to.
std::string target_goods_version();
std::string target_component_version();
/// "qGOODS V 8.7B8/qGOODT V 4.3B8 -Update D300/D394 si corectii".
std::string program_title();

/// How one run has gone so far.
struct Counters {
  int processed = 0;   ///< updated to the end
  int spare = 0;       ///< kept for the callers that pass it; never changed
  int unresolved = 0;  ///< refused, failed or declined
  bool abort = false;  ///< the user chose to stop the walk
};

}  // namespace updater
