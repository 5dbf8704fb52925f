// The refusal, warning and error signals: a tone, or a short pause when beeps are off; the
// refusal and the warning also flash the message line.
#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"
#include "ui/bottom_line.hpp"
#include "ui/keys.hpp"
#include "ui/screen_guards.hpp"

namespace qkit {

namespace {

constexpr std::string_view kBeepVariable = "BEEP";
constexpr std::string_view kOff = "OFF";
/// The pause of a silent signal; a key typed in it is read (and a function key acts).
constexpr double kSilentPause = 0.1;

struct Tone {
  double hertz;
  double ticks;  ///< of 1/18.2 second
};
constexpr Tone kRefusal[] = {{150, 1}};
constexpr Tone kWarning[] = {{300, 5}};
constexpr Tone kError[] = {{349, 3}, {300, 5}};

bool silenced(const Value& silent) {
  if (silent.is_logical() && silent.logical()) return true;
  const std::string beep = xb::os::get_environment(kBeepVariable).value_or("");
  return xb::ascii_upper(xb::trim_right(beep)) == kOff;
}

template <std::size_t N>
void sound(const Tone (&tones)[N], const Value& silent) {
  if (silenced(silent)) {
    Q_INKEY(kSilentPause, std::nullopt);
    return;
  }
  for (const Tone& tone : tones) xb::screen().tone(tone.hertz, tone.ticks);
}

/// The signal with the message line flashed in the WARNING colour meanwhile.
template <std::size_t N>
void flash_and_sound(const Tone (&tones)[N], const Value& silent) {
  SavedBottomRow line;
  SMES24({line.cells()}, role_number(ColourRole::Warning));
  sound(tones, silent);
  line.restore();
}

}  // namespace

Value Q_BEEPKEY(Value silent) {
  flash_and_sound(kRefusal, silent);
  return silent;
}

Value Q_BEEPWAR(Value silent) {
  flash_and_sound(kWarning, silent);
  return silent;
}

Value Q_BEEPERR(Value silent) {
  sound(kError, silent);
  return silent;
}

void register_beeps(xb::FunctionTable& table) {
  table.add<Q_BEEPKEY>("Q_BEEPKEY");
  table.add<Q_BEEPWAR>("Q_BEEPWAR");
  table.add<Q_BEEPERR>("Q_BEEPERR");
}

XB_MODULE(register_beeps);

}  // namespace qkit
