// The question before a database is updated: what will change, and whether to go on.
#pragma once

#include <string>
#include <vector>

#include "runtime/values/value.hpp"
#include "updater/version_checks.hpp"

namespace updater {

/// What the user answered.
enum class Answer {
  Update,        ///< " Update "
  NextDatabase,  ///< " BD urmatoare ", or Esc
  Abandon,       ///< " Abandon ": the walk stops
};

/// The lines of the dialog: the database, its company and the changes of its variant.
std::vector<std::string> confirmation_lines(const std::string& path, const DatabaseVersions& versions,
                                            const std::string& company, Variant variant);

/// The full-screen background behind the dialog.
xb::Value background_window();

/// The option window with the lines and the three buttons, " Update " chosen first.
struct ConfirmationWindow {
  xb::Value window;
  xb::Value state;  ///< {chosen button}
};
ConfirmationWindow confirmation_window(const std::vector<std::string>& lines);

/// Opens the window over the background, runs it and tells the answer; the window stays
/// open until close_confirmation.
Answer ask(const ConfirmationWindow& dialog, const xb::Value& background);
void close_confirmation(const ConfirmationWindow& dialog, const xb::Value& background);

}  // namespace updater
