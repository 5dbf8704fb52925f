#include "base/idle.hpp"

#include "runtime/runtime.hpp"

namespace qkit {

bool Q_IDLE(xb::TextOrEmpty /*phase*/) { return false; }

void register_idle(xb::FunctionTable& table) { table.add<Q_IDLE>("Q_IDLE"); }

XB_MODULE(register_idle);

}  // namespace qkit
