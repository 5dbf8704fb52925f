// The database context: what an application reads once the framework has started on a
// company database. X_CITESTE takes the working date and the other values of the state
// table, the company data of the working company (the second record of the company table
// when there is one, else the first, which names the owner of the installation), its
// signature titles and the database version recorded for the running application, which
// must match the program's. It also sets the global access mode from the state table and
// switches the operation journal on. The company data are then served by name.
#pragma once

#include <string>

#include "runtime/expr/function_table.hpp"

namespace qkit {

/// Module-wide state of the context, replaced by each read.
struct DatabaseContext {
  xb::Value company;  ///< {{field name, value}, ...} of the working company
  std::string owner;
  xb::Value titles;  ///< {{TIT1, NAME1}, {TIT2, NAME2}, {TIT3, NAME3}}
  std::string version;
};
DatabaseContext& database_context();

bool X_CITESTE(xb::Value unused, xb::Out<xb::Value> date, xb::Out<xb::Value> archive_date, xb::Out<xb::Value> state,
               xb::Out<xb::Value> config, xb::Value unused_too, xb::Value state_mode);
std::string X_VERDB();
std::string X_SOCPROG();
xb::Value X_SOCDATA(xb::TextOrEmpty field);
xb::Value BLD_XSOCOBJ();
void X_WRITE_XS(xb::TextOrEmpty key, xb::Value value);
std::string X_SOCADRESA(xb::Value width);
std::string X_SEMNATURA(xb::TextOrEmpty pattern, int width, int line);

void register_database_context(xb::FunctionTable& table);

}  // namespace qkit
