// The path rules of the two systems, and which one the build follows.
//
// Both sets of rules are always compiled, so that each can be tested anywhere; the build
// picks its own in one place (src/platform/<system>/path_system.cpp), which also answers
// and changes the current drive and folder.
#pragma once

#include <string>
#include <string_view>

namespace qkit {

enum class PathSystem {
  Windows,  ///< drives, network roots, "\" by default, ":" only after a drive letter
  Linux,    ///< no drives and no network roots, "/" by default, ":" is a name character
};

/// The system whose rules the build follows.
PathSystem build_path_system();

/// The current drive ("C:"), or the empty text on a system without drives.
std::string current_drive();

/// Makes the drive ("D:") current; false when the system refuses it or has no drives.
bool change_drive(std::string_view drive);

/// The current folder of a drive, without drive and without leading separator ("" at the
/// root); on Linux the drive is ignored.
std::string current_folder(std::string_view drive);

}  // namespace qkit
