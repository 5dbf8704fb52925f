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

/// The full-screen background that the update stands on, shown at once (it also stays
/// behind the retry questions of the table opens) and removed with close_background.
xb::Value open_background();
void close_background(const xb::Value& background);

/// The option window with the lines and the three buttons, " Update " chosen first.
struct ConfirmationWindow {
  xb::Value window;
  xb::Value state;  ///< {chosen button}
};
ConfirmationWindow confirmation_window(const std::vector<std::string>& lines);

/// Opens the window over the open background, runs it and tells the answer; the window
/// stays open until close_confirmation.
Answer ask(const ConfirmationWindow& dialog);
void close_confirmation(const ConfirmationWindow& dialog);

}  // namespace updater
