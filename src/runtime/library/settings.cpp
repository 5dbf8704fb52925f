// SET(n [, value]): reads a setting and, given a value, changes it; gives the old value.
// The numbers are the usual xBase ones; the runtime's own settings (file-name case, line end)
// follow them from 100 on.
#include "runtime/library/settings.hpp"

#include <algorithm>
#include <array>

#include "runtime/printer/printer.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/device.hpp"
#include "runtime/screen/screen.hpp"
#include "runtime/values/text.hpp"

namespace xb {

namespace {

/// A setting: how to read it as a value and how to store a value given to SET.
struct SettingAccess {
  // The number that selects this entry; typed() compares it with SET's first argument.
  SetNumber number;
  // A plain function pointer, so the lambdas in the table must capture nothing and reach the state
  // through settings(), screen(), device() or printer().
  Value (*read)();
  // Receives whatever the caller passed, of any type. The writer itself must decide what to
  // accept, and it leaves the setting alone when the value does not fit.
  void (*write)(const Value& value);
};

// Gives the runtime's own settings by reference, so an assignment through it takes effect at once
// for everything that reads them.
Settings& settings() { return rt().settings; }

// Accepts a logical, or the words ON and OFF in any case with blanks around them, so " on " gives
// true. Anything else, NIL and numbers included, gives `old`, which keeps the setting unchanged.
bool logical_of(const Value& v, bool old) {
  if (v.is_logical()) return v.logical();
  if (v.is_text()) {
    const std::string word = ascii_upper(trim(v.text()));
    if (word == "ON") return true;
    if (word == "OFF") return false;
  }
  return old;
}

// The cast drops the fraction, so 2.9 gives 2. A value that is not a number gives `old`.
int number_of(const Value& v, int old) { return v.is_number() ? static_cast<int>(v.num()) : old; }
std::string text_of(const Value& v, const std::string& old) { return v.is_text() ? v.text() : old; }

// The words given here are the ones file_case_of accepts, so a value read with SET can be handed
// back to restore the setting.
const char* file_case_name(FileCase c) {
  switch (c) {
    case FileCase::Upper: return "UPPER";
    case FileCase::Lower: return "LOWER";
    case FileCase::AsWritten: break;
  }
  return "MIXED";
}

// An unknown word or a value that is not text keeps the old case.
FileCase file_case_of(const Value& v, FileCase old) {
  if (!v.is_text()) return old;
  const std::string word = ascii_upper(trim(v.text()));
  if (word == "UPPER") return FileCase::Upper;
  if (word == "LOWER") return FileCase::Lower;
  if (word == "MIXED") return FileCase::AsWritten;
  return old;
}

// The size must equal the number of entries. A spare element would be zero-filled, so typed(0)
// would find it and SET would call a null function pointer.
const std::array<SettingAccess, 15> kTyped = {{
    {SetNumber::Exact, [] { return Value(settings().exact); },
     [](const Value& v) { settings().exact = logical_of(v, settings().exact); }},
    {SetNumber::Fixed, [] { return Value(settings().fixed); },
     [](const Value& v) { settings().fixed = logical_of(v, settings().fixed); }},
    {SetNumber::Decimals, [] { return Value(settings().decimals); },
     [](const Value& v) { settings().decimals = std::clamp(number_of(v, settings().decimals), 0, 15); }},
    {SetNumber::DateFormat, [] { return Value(settings().date_format); },
     [](const Value& v) { settings().date_format = text_of(v, settings().date_format); }},
    {SetNumber::Epoch, [] { return Value(settings().epoch); },
     [](const Value& v) { settings().epoch = number_of(v, settings().epoch); }},
    {SetNumber::Default, [] { return Value(settings().default_folder); },
     [](const Value& v) { settings().default_folder = text_of(v, settings().default_folder); }},
    {SetNumber::Exclusive, [] { return Value(settings().exclusive); },
     [](const Value& v) { settings().exclusive = logical_of(v, settings().exclusive); }},
    {SetNumber::SoftSeek, [] { return Value(settings().soft_seek); },
     [](const Value& v) { settings().soft_seek = logical_of(v, settings().soft_seek); }},
    {SetNumber::Deleted, [] { return Value(settings().deleted); },
     [](const Value& v) { settings().deleted = logical_of(v, settings().deleted); }},
    {SetNumber::Colour, [] { return Value(screen().colours().text()); },
     [](const Value& v) {
       // There is no old value to fall back on here as in the other writers, so a value that is
       // not text simply skips the call.
       if (v.is_text()) screen().set_colours(v.text());
     }},
    {SetNumber::Cursor, [] { return Value(static_cast<int>(screen().cursor_shape())); },
     [](const Value& v) {
       // The range is checked on the integer before the cast to CursorShape, so a number outside
       // the enumeration never reaches the screen. A value that is not a number sets the present
       // shape again.
       const int shape = number_of(v, static_cast<int>(screen().cursor_shape()));
       if (shape >= 0 && shape < cursor_shape_count) screen().set_cursor_shape(static_cast<CursorShape>(shape));
     }},
    {SetNumber::Device, [] { return Value(device().to_printer() ? "PRINTER" : "SCREEN"); },
     [](const Value& v) {
       // Any text other than PRINTER, in whatever case, selects the screen; a value that is not
       // text leaves the device as it is.
       if (v.is_text()) device().set_to_printer(ascii_upper(trim(v.text())) == "PRINTER");
     }},
    {SetNumber::Printer, [] { return Value(printer().switched_on()); },
     [](const Value& v) { printer().switch_on(logical_of(v, printer().switched_on())); }},
    {SetNumber::FileCase, [] { return Value(file_case_name(settings().file_case)); },
     [](const Value& v) { settings().file_case = file_case_of(v, settings().file_case); }},
    {SetNumber::EndOfLine, [] { return Value(settings().eol); },
     [](const Value& v) { settings().eol = text_of(v, settings().eol); }},
}};

// Gives a pointer into the constant table, valid as long as the program runs. Null is no error: it
// tells SET to try its special numbers and then the untyped ones.
const SettingAccess* typed(int number) {
  for (const SettingAccess& access : kTyped)
    if (static_cast<int>(access.number) == number) return &access;
  return nullptr;
}

/// SET(24, name, append): a name that cannot be opened is an error whose default leaves
/// the printer without a file.
void open_printer_file(const Value& name, const Value& append) {
  // A name that is not text, NIL for example, becomes the empty name, which is still passed to the
  // printer.
  const std::string file = name.is_text() ? std::string(trim(name.text())) : std::string();
  // Only a logical true appends; a missing argument arrives as NIL and counts as false.
  const int error = printer().open(file, append.is_logical() && append.logical());
  if (error == 0) return;
  ErrorInfo info = ErrorInfo::file(ErrorCode::Create, "SET PRINTER", file, error);
  // With the default allowed, the handler may let the script go on. The result of
  // raise_recoverable is not looked at, so there is no second attempt at opening.
  info.can_default = true;
  raise_recoverable(info);
}

}  // namespace

// Tries the typed table first, then the printer file and the event mask, and keeps all other
// numbers as plain values. Each path takes the old value before it changes anything.
Value SET(int number, Args args) {
  // args[0] is the setting's number, so a value is present from two arguments on. An explicit NIL
  // counts as a value too.
  const bool changing = args.size() > 1;
  if (const SettingAccess* access = typed(number)) {
    // The order matters: read after write would give back the new value.
    Value old = access->read();
    if (changing) access->write(args[1].deref());
    return old;
  }
  // Kept out of the table because it takes a third argument, which a writer with a single value
  // could not receive.
  if (number == static_cast<int>(SetNumber::PrintFile)) {
    Value old = printer().file();
    if (changing) open_printer_file(args[1].deref(), args.size() > 2 ? args[2].deref() : Value());
    return old;
  }
  // A mask that is not a number is ignored, and the old mask is still returned.
  if (number == static_cast<int>(SetNumber::EventMask)) {
    const int old = screen().event_mask();
    if (changing && args[1].deref().is_number()) screen().set_event_mask(static_cast<int>(args[1].deref().num()));
    return old;
  }
  // Numbers without an entry above, such as Margin or Bell, are stored as given, with no check or
  // conversion. `slot` is a reference, so `old` has to be taken before the assignment.
  Value& slot = settings().others[number];
  Value old = slot;
  if (changing) slot = args[1].deref();
  return old;
}

namespace {

/// The script form: SET(n [, value]).
Value set_function(Args args) {
  // The number is needed to choose a setting, so a call without one, or with another type first,
  // fails with all its arguments in the error.
  if (args.empty() || !args[0].deref().is_number()) fail(ErrorInfo::argument("SET", {args.begin(), args.end()}));
  return SET(static_cast<int>(args[0].deref().num()), args);
}

/// __SETCENTURY([lOn]): four-digit years in the date format; gives the old state.
bool SETCENTURY(Opt<Value> on) {
  // A reference into the settings: the edits below change the date format in place.
  std::string& format = settings().date_format;
  // Found before any edit, because it is both the result and the test for whether there is
  // something to do.
  const bool old = format.find("yyyy") != std::string::npos || format.find("YYYY") != std::string::npos;
  if (!on) return old;
  const bool wanted = logical_of(*on, old);
  if (wanted && !old) {
    // Doubles the year letters by copying them, which keeps their case: "dd/mm/yy" has "yy" at 6
    // and becomes "dd/mm/yyyy", and "YY" becomes "YYYY". A format without a year stays as it is.
    if (auto at = ascii_lower(format).find("yy"); at != std::string::npos) format.insert(at, format.substr(at, 2));
  } else if (!wanted && old) {
    // Takes two of the four letters out: "dd/mm/yyyy" loses two characters at 6 and becomes
    // "dd/mm/yy".
    if (auto at = ascii_lower(format).find("yyyy"); at != std::string::npos) format.erase(at, 2);
  }
  return old;
}

}  // namespace

// SET is added as a native function because it needs its raw argument list to tell a missing value
// from NIL; __SETCENTURY has a fixed signature and goes through the template.
void register_settings(FunctionTable& table) {
  table.add_native("SET", set_function);
  table.add<SETCENTURY>("__SETCENTURY");
}

}  // namespace xb
