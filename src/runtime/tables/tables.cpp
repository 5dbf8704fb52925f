#include "runtime/tables/tables.hpp"

namespace xb {

Tables::Tables() = default;
Tables::~Tables() = default;

}  // namespace xb
