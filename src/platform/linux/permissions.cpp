// The C library's chmod and stat for scripts of the Linux program.
#include "runtime/os/permissions.hpp"
#include "runtime/expr/function_table.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

/// chmod(path, mode): 0 on success, -1 on failure.
int Q_CHMOD(xb::TextOrEmpty path, xb::OrEmpty<int> mode) {
  return xb::os::change_mode(*path, static_cast<unsigned>(*mode));
}

/// The st_mode of stat(path) (file type and permission bits), or -1.
long long Q_RATTRIB(xb::TextOrEmpty path) { return xb::os::file_mode(*path); }

}  // namespace

void register_permissions(xb::FunctionTable& table) {
  table.add<Q_CHMOD>("Q_CHMOD");
  table.add<Q_RATTRIB>("Q_RATTRIB");
}

XB_MODULE(register_permissions);

}  // namespace qkit
