#include "base/workstation_runner.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "base/dates.hpp"
#include "base/descriptors.hpp"
#include "base/file_case.hpp"
#include "base/named_calls.hpp"
#include "base/paths.hpp"
#include "base/retries.hpp"
#include "base/station.hpp"
#include "base/text_files.hpp"
#include "runtime/library/files.hpp"
#include "runtime/os/clock.hpp"
#include "runtime/runtime.hpp"

namespace qkit {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBatchExtension = ".BAT";
constexpr std::string_view kCommandExtension = ".CMD";
constexpr std::string_view kResultExtension = ".REZ";
constexpr std::string_view kUnfinishedExtension = ".~~~";
constexpr std::string_view kDropFolderAlias = "scat";
constexpr std::string_view kTemporaryAlias = "tmp";
constexpr std::string_view kWaitOption = "/wait";
constexpr std::string_view kTagDate = "aaaa.ll.zz";
/// Characters that the command interpreter acts on in an echo line, escaped with "^".
constexpr std::string_view kBatchSpecials = "&|<>^()";
constexpr char kBatchEscape = '^';
constexpr char kVariableMark = '%';
constexpr int kProductSlot = 2;  ///< of Q_APPLIDNT: {maker, product, version, spare}

/// A key waited for between looks at the result file, in seconds.
constexpr double kPollSeconds = 1;
/// Looks at a result file whose tag does not match yet: the batch may still be writing.
constexpr int kResultReads = 3;
/// Looks for the listing of a remote existence test.
constexpr int kListingWaits = 3;
/// Renames tried, a second apart, before a request is given up: a command file of the
/// same name from an earlier request may still stand in the drop folder.
constexpr int kRenameTries = 10;

bool contains_ignoring_case(std::string_view text, std::string_view part) {
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

bool exists(const std::string& file) { return xb::FILE({file}); }

void wait_a_second() {
  if (!call_if_registered("Q_INKEY", {xb::Value(kPollSeconds)})) xb::rt().clock().sleep(kPollSeconds);
}

/// The folder of a descriptor entry, when the catalogue has the alias.
std::optional<std::string> descriptor_folder(std::string_view alias) {
  const std::optional<int> number = descriptor_number(alias);
  DescriptorTable table;
  if (!number || !table.contains(*number)) return std::nullopt;
  return table[*number].folder().get();
}

std::string product_name() {
  const xb::Cell cell = xb::rt().variables.find("Q_APPLIDNT");
  if (!cell || !cell->is_array() || cell->items().size() < kProductSlot) return {};
  const xb::Value& item = cell->items()[kProductSlot - 1];
  return item.text_or_empty();
}

std::string today_tag(std::string_view stem) {
  const xb::Value today = xb::call_function("DATE");
  const xb::Value now = xb::call_function("TIME");
  return std::string(stem) + "-" + Q_DTOC({today.date()}, xb::Value(kTagDate), {}) + "-" + now.text() + ":";
}

/// Renames a finished request file to its final name, a bounded number of times.
bool move_into_place(const std::string& from, const std::string& to) {
  for (int attempt = 1; attempt <= kRenameTries; ++attempt) {
    if (xb::FRENAME({from}, {to}) == 0) return true;
    if (attempt < kRenameTries) wait_a_second();
  }
  return false;
}

/// Writes a request file under its unfinished name and moves it into place; whether our
/// file stands under the final name afterwards.
bool write_request(const std::string& final_name, const std::string& text) {
  const std::string unfinished =
      final_name.substr(0, final_name.size() - kBatchExtension.size()) + std::string(kUnfinishedExtension);
  Q_MEMOWRIT({unfinished}, xb::Value(text));
  return move_into_place(unfinished, final_name) && exists(final_name);
}

/// The request's files and tag.
struct Request {
  std::string batch, command, result, unfinished_batch, tag;
};

Request request_for(std::string_view prefix, const std::string& temporary, const std::string& drop) {
  const std::string stem = std::string(prefix) + Q_STATID();
  Request request;
  request.batch = temporary + stem + std::string(kBatchExtension);
  request.unfinished_batch = temporary + stem + std::string(kUnfinishedExtension);
  request.result = temporary + stem + std::string(kResultExtension);
  request.command = drop + stem + std::string(kCommandExtension);
  request.tag = today_tag(stem);
  return request;
}

/// Waits for the answer of a request whose command file is in place.
bool wait_for_answer(const Request& request, std::optional<double> timeout, std::string& result) {
  const long long passes = timeout ? static_cast<long long>(std::max(0.0, *timeout)) + 1 : 0;
  long long pass = 0;
  while (!exists(request.result) && (!timeout || pass < passes)) {
    wait_a_second();
    ++pass;
  }
  if (!exists(request.result)) {
    result = runner_message::TimeUp;
    return false;
  }
  for (int read = 1; read <= kResultReads; ++read) {
    const std::string text = Q_MEMOREAD({request.result});
    if (text.starts_with(request.tag)) {
      result = text.substr(request.tag.size());
      return true;
    }
    if (read < kResultReads) wait_a_second();
  }
  result = timeout && pass >= passes ? runner_message::TimeUp : runner_message::RunFailed;
  return false;
}

void show_error(const std::string& text) { call_if_registered("Q_MESERR", {xb::Value(text), xb::Value(0)}); }

}  // namespace

std::string batch_echo_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      out += ' ';
    } else if (c == kVariableMark) {
      out += "%%";
    } else {
      if (kBatchSpecials.find(c) != std::string_view::npos) out += kBatchEscape;
      out += c;
    }
  }
  return out;
}

std::string batch_quoted_name(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == '"' || c == '\r' || c == '\n') continue;
    out += c;
    if (c == kVariableMark) out += kVariableMark;
  }
  return out;
}

std::string batch_text(std::string_view title, std::string_view command, std::string_view tag,
                       std::string_view result_file) {
  std::string text;
  const auto line = [&text](std::string_view part) {
    text += part;
    text += kLineEnd;
  };
  line("@echo off");
  line("echo Ruleaza: " + batch_echo_text(title));
  line("echo.");
  if (contains_ignoring_case(command, kWaitOption)) {
    line("echo Asteptati ... nu inchideti fereastra de comanda !");
    line("echo.");
  }
  line(command);
  line("");
  line("echo " + std::string(tag) + "%ERRORLEVEL% >" + std::string(result_file));
  return text;
}

std::string command_file_text(std::string_view batch_file) {
  std::string text;
  for (const std::string& part : {std::string("[RUN]"), std::string("MODE=/MIN"), std::string("DIRECTORY="),
                                  "EXE=" + std::string(batch_file), std::string("PARAMETERS=")}) {
    text += part;
    text += kLineEnd;
  }
  return text;
}

bool Q_RUNQWTOOLS(xb::TextOrEmpty prefix, xb::TextOrEmpty command, xb::TextOrEmpty title, xb::Value timeout,
                  xb::Out<std::string> result, xb::OrEmpty<bool> show_error_text) {
  bool answered = false;
  std::string text;
  const std::optional<std::string> drop = descriptor_folder(kDropFolderAlias);
  if (!drop) {
    text = runner_message::NoDropFolder;
  } else {
    const Request request = request_for(*prefix, descriptor_folder(kTemporaryAlias).value_or(""), *drop);
    const bool cleared = Q_SAFEERASE({request.result}, {}) && Q_SAFEERASE({request.batch}, {}) &&
                         Q_SAFEERASE({request.unfinished_batch}, {});
    if (cleared) {
      RawFileNames raw;
      const std::string batch = batch_text(*title, *command, request.tag, Q_STPATH({request.result}));
      if (!write_request(request.batch, batch)) {
        text = runner_message::BatchNotMade;
      } else if (!write_request(request.command, command_file_text(Q_STPATH({request.batch})))) {
        text = runner_message::CommandNotMade;
      } else {
        const std::optional<double> limit = timeout.is_number() ? std::optional(timeout.num()) : std::nullopt;
        answered = wait_for_answer(request, limit, text);
      }
    }
    Q_SAFEERASE({request.result}, {});
    Q_SAFEERASE({request.batch}, {});
  }
  result = text;
  if (!answered && *show_error_text) show_error(text);
  return answered;
}

bool Q_STFILEEX(xb::TextOrEmpty file, xb::Out<std::string> message, xb::OrEmpty<bool> show_error_text) {
  const std::string listing = descriptor_folder(kTemporaryAlias).value_or("") + "DIR_" + Q_STATID() + ".TXT";
  Q_SAFEERASE({listing}, {});
  const std::string product = product_name();
  const std::string command = "dir \"" + batch_quoted_name(*file) + "\" /b >" + Q_STPATH({listing});
  auto answer = std::make_shared<xb::Value>();
  const bool ran = Q_RUNQWTOOLS({product}, {command}, {product + "- cautare: " + *file}, xb::Value(),
                                xb::Out<std::string>(answer.get()), {false});
  bool found = false;
  std::string text;
  if (!ran) {
    text = answer->is_text() ? answer->text() : std::string();
  } else {
    // The listing stands under exactly the name the batch was given.
    RawFileNames raw;
    for (int wait = 0; wait < kListingWaits && !exists(listing); ++wait) wait_a_second();
    const std::string name = Q_FILENAME(xb::Value(translate_separators(build_rules(), *file, "")));
    if (!exists(listing)) {
      text = "Verificare nereusita " + name + " !";
    } else if (Q_MEMOREAD({listing}).find(name) == std::string::npos) {
      text = name + " nu se gaseste in calea indicata !";
      Q_SAFEERASE({listing}, {});
    } else {
      found = true;
    }
  }
  message = text;
  if (!found && *show_error_text) show_error(text);
  return found;
}

void register_workstation_runner(xb::FunctionTable& table) {
  table.add<Q_RUNQWTOOLS>("Q_RUNQWTOOLS");
  table.add<Q_STFILEEX>("Q_STFILEEX");
}

XB_MODULE(register_workstation_runner);

}  // namespace qkit
