#include "ui/palettes.hpp"

namespace qkit {

bool build_uses_colour_groups() { return true; }

}  // namespace qkit
