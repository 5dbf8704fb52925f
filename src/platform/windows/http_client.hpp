// The HTTP client that scripts make with HTTPCLIENT(cUrl, nTimeout): a GET of one address
// over the system's HTTP stack.
//
//   oHttp := HTTPCLIENT("https://host/update/X.TXT", 20000)
//   IF oHttp:Open()                     sends the request: true for an answer 2xx
//      oHttp:ReadToFile(cFile)          the body into a file: true when all of it is there
//   oHttp:Close()
//
// Read() gives the body as a text instead, STATUS the answer's status code (0 before one).
// An https server must show a certificate that the system trusts for the host's name; a
// redirection is not followed (its status makes Open() false). nTimeout, in milliseconds,
// bounds the name look-up and the connection; a missing one leaves the system's limits.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

xb::Value HTTPCLIENT(xb::TextOrEmpty url, xb::Opt<int> timeout);

void register_http_client(xb::FunctionTable& table);

}  // namespace qkit
