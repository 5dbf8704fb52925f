// The functions a stored script may call: the runtime's standard functions, the framework's
// functions named for the stored scripts, and the goods application's own functions.
#pragma once

#include <string>

namespace payloads::testing {

bool is_runtime_function(const std::string& name);
bool is_framework_function(const std::string& name);
bool is_application_function(const std::string& name);

}  // namespace payloads::testing
