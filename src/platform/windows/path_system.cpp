#include "base/path_system.hpp"

namespace qkit {

PathSystem build_path_system() { return PathSystem::Windows; }

}  // namespace qkit
