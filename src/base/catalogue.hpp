// Reading a database's catalogue into the descriptor table at start-up.
//
// Entry 1 is the catalogue FILES itself; every row of FILES.DBF that this application may
// see adds an entry for its alias, the first row of an alias winning. A station-local
// catalogue (the environment variable Q_FIL0, or the alias fil0 of FILES.DBF) then adds
// aliases of its own, redefines those of the database, or removes them with a row whose
// NAME and PATH are empty. Each alias's number goes into FIL_<alias>: the variable the
// framework or the application declared, else a private of the caller's frame, which
// lives only as long as the start-up.
#pragma once

#include <string>
#include <vector>

namespace qkit {

/// What reading the catalogues leaves for the rest of the start-up.
struct CatalogueResult {
  /// The last printer row read named a folder relative to the database.
  bool relative_printer = false;
  /// The aliases whose variables received a number, in the order they did.
  std::vector<std::string> numbered;
};

/// Reads the catalogues of the database folder `base` ("" or ending with a separator) into
/// the empty descriptor table. A catalogue that cannot be opened ends the program.
CatalogueResult read_catalogues(const std::string& base);

}  // namespace qkit
