/*
 * Builds the text of the question, shows it in a window and turns the button pressed into an
 * Answer. The window work goes through runtime functions called by name, so their arguments count
 * by position and the compiler does not check them. The calls belong in this order:
 * open_background, confirmation_window, ask, close_confirmation, close_background. The state array
 * made with the window links the steps, as ask reads the chosen button from it.
 */
#include "updater/confirmation.hpp"

#include <array>

#include "runtime/runtime.hpp"
#include "ui/window.hpp"
#include "updater/updater_state.hpp"

namespace updater {

namespace {

// Positions in the button list of confirmation_window, counted from 1; a new order of the buttons
// there means changing these too. Button 2 has no constant, as ask takes whatever is left for the
// next database.
constexpr int kUpdateButton = 1;
constexpr int kAbandonButton = 3;
constexpr std::string_view kOptionsType = "OW";
constexpr std::string_view kOptionsPalette = "WARNING";
constexpr std::string_view kBackgroundPalette = "BACKGROUND";
/// The shaded block that fills the background.
constexpr char kBackgroundFill = '\xB0';

/// A line of the changes and the variants it is shown for.
struct ChangeLine {
  std::string_view variants;
  std::string_view text;
};
// A continuation line, begun with a blank, carries the same variants as the line it continues;
// otherwise it would appear alone.
constexpr std::array<ChangeLine, 9> kChanges = {{
    {"1234", "-codurile NC si lista cerealelor si plantelor tehnice actualizata"},
    {"123", "-cuprinde TVA 5% in D394"},
    {"12", "-calculeaza corect soldul TVAI neexigibil la livrari si achizitii"},
    {"12", " (implica comenzile generale T1EXT5 si T2EXT5)"},
    {"1", "-D300 in conformitate cu programul de verificare publicat,"},
    {"1", "-Verificare partener: posibilitatea de a marca"},
    {"1", " Firme considerate stabile dpdv. TVA,"},
    {"1", "-corectare Verificare parteneri lansat din qGOODS cu F3 pentru o firma,"},
    {"1", "-modificari in D394,"},
}};

xb::Value call(std::string_view name, std::vector<xb::Value> args = {}) {
  return xb::call_function(name, std::move(args));
}

xb::Value texts(const std::vector<std::string>& lines) {
  std::vector<xb::Value> items(lines.begin(), lines.end());
  return xb::Value::array(std::move(items));
}

}  // namespace

std::vector<std::string> confirmation_lines(const std::string& path, const DatabaseVersions& versions,
                                            const std::string& company, Variant variant) {
  std::vector<std::string> lines = {
      "",
      "Baza de date:       << " + path + " >> Versiuni: <<" + versions.goods + " / " + versions.component + ">>",
      "Societatea:         << " + company + " >>",
      "",
      "Vor fi executate urmatoarele modificari:",
  };
  // A database of variant 2 gets the four lines marked "1234", "123" and "12"; one of variant 4
  // gets a single line.
  for (const ChangeLine& change : kChanges)
    if (runs_for(change.variants, variant)) lines.emplace_back(change.text);
  lines.emplace_back("");
  lines.emplace_back("Executati update-ul ?");
  return lines;
}

xb::Value open_background() {
  const xb::Value last_row = call("MAXROW");
  // With a MAXROW of 24 the background ends at row 23, so the last screen row stays outside it.
  const xb::Value bottom = xb::Value(static_cast<long long>(last_row.num()) - 1);
  const xb::Value background = call(
      "Q_NEWSCREEN", {xb::Value(""), xb::Value(1), xb::Value(0), bottom, call("MAXCOL"), xb::Value(""),
                      xb::Value(kBackgroundPalette), xb::Value::array({xb::Value(std::string(1, kBackgroundFill))})});
  call("Q_BEGWINDOW", {xb::Value(), background});
  return background;
}

void close_background(const xb::Value& background) { call("Q_ENDWINDOW", {xb::Value(), background}); }

ConfirmationWindow confirmation_window(const std::vector<std::string>& lines) {
  ConfirmationWindow dialog;
  dialog.state = qkit::ChoiceState(kUpdateButton).value();
  const xb::Value buttons = texts({" Update ", " BD urmatoare ", " Abandon "});
  dialog.window = call("Q_NEWOPTIONS", {xb::Value(kOptionsType), xb::Value(), xb::Value(), xb::Value(), xb::Value(),
                                        xb::Value(program_title()), xb::Value(kOptionsPalette),
                                        xb::Value::array({texts(lines), buttons}), dialog.state});
  return dialog;
}

Answer ask(const ConfirmationWindow& dialog) {
  call("Q_BEGWINDOW", {dialog.window, xb::Value()});
  const xb::Value result = call("Q_RUNWINDOW");
  const xb::Value chosen = qkit::ChoiceState(dialog.state.array_ptr()).current().raw();
  const int button = chosen.is_number() ? static_cast<int>(chosen.num()) : 0;
  // Both tests count: the state starts at 1, so a window left without a logical true could
  // otherwise read as Update. True with button 2, or false with button 3, gives NextDatabase.
  if (result.is_logical() && result.logical() && button == kUpdateButton) return Answer::Update;
  return button == kAbandonButton && result.is_logical() && result.logical() ? Answer::Abandon : Answer::NextDatabase;
}

void close_confirmation(const ConfirmationWindow& dialog) { call("Q_ENDWINDOW", {dialog.window, xb::Value()}); }

}  // namespace updater
