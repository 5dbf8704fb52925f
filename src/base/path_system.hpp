// The path rules of the two systems, and which one the build follows.
//
// Both sets of rules are always compiled, so that each can be tested anywhere; the build
// picks its own in one place, src/platform/<system>/path_system.cpp.
#pragma once

namespace qkit {

enum class PathSystem {
  Windows,  ///< drives, network roots, "\" by default, ":" only after a drive letter
  Linux,    ///< no drives and no network roots, "/" by default, ":" is a name character
};

/// The system whose rules the build follows.
PathSystem build_path_system();

}  // namespace qkit
