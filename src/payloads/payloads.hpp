// The ten scripts that the updater stores in the general-command tables of a database.
//
// Each function returns one whole script text: printable ASCII, CR LF after every line.
// The updater never runs them; the goods application does, with its own functions and
// tables. The texts live beside this header as readable files and are built in.
#pragma once

#include <string_view>

namespace payloads {

/// D394 totals compared with the D300 declaration; grain flag and turnover reset.
std::string_view E3_394();
/// The D300 return written as the tax agency's XML file; turnover stored.
std::string_view E3_XML();
/// Partner-verification settings read from D394.INI.
std::string_view X_MFPS();
/// VAT on payment recorded in the extracted purchase journal.
std::string_view T1EXT5();
/// VAT on payment recorded in the extracted sales journal.
std::string_view T2EXT5();
/// Grain and technical-plant records of the D394 declaration rebuilt.
std::string_view E5_CER();
/// Purchase journal extracted from the receptions of a period.
std::string_view T1EXT2();
/// Sales journal extracted from the invoices of a period.
std::string_view T2EXT2();
/// Online update of a database from the update server.
std::string_view UX_UPD();
/// Print package that changes the listing date in the page headers of a stored list.
std::string_view PRINTL();

/// The addresses this build put into the texts: the update server, the default
/// partner-verification service and the maker's web site (scheme, host, optional port).
std::string_view update_server();
std::string_view partner_server();
std::string_view maker_site();

}  // namespace payloads
