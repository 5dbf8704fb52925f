#include "tools/form_tools.hpp"

#include <gtest/gtest.h>

#include "browse/browse_fixture.hpp"
#include "runtime/os/environment.hpp"
#include "runtime/runtime.hpp"
#include "runtime/screen/input_field.hpp"
#include "runtime/screen/keys.hpp"
#include "runtime/screen/test_console.hpp"
#include "runtime/settings.hpp"
#include "runtime/values/text.hpp"
#include "script/script_interpreter.hpp"
#include "ui/get_window.hpp"
#include "ui/keys.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit {
namespace {

using xb::Value;

/// What the stand-in of the general command saw in X_1.
struct CommandSeen {
  std::string code;
  Value parameter;
};

class FormToolsTest : public testing::UiTest {
 protected:
  FormToolsTest() { runtime.variables.declare_public("RESULT"); }

  // Works for statements that assign RESULT; otherwise the value returned is the one left by an
  // earlier call. Several statements fit on one line when separated by commas.
  Value run(const std::string& line) {
    Value code;
    EXPECT_TRUE(PRG_EXEC({line + "\r\n"}, xb::Out<std::string>(&code))) << line;
    return *runtime.variables.find("RESULT");
  }
};

TEST_F(FormToolsTest, MarkingAPulldownItem) {
  // The first character of a label holds the mark: marking item 2 turns its x into \x10 and the x
  // of the others into a blank. The call returns the label without that character.
  const Value labels =
      run("aItems := {Q_NEWPCMD(\"xUnu\"), Q_NEWPCMD(\"xDoi\"), Q_NEWPCMD(\"xTrei\")}, "
          "RESULT := {X_MARCPDOPT(aItems, 2), aItems[1][1], aItems[2][1], aItems[3][1]}");
  ASSERT_EQ(labels.items().size(), 4u);
  EXPECT_EQ(labels.items()[0].text(), "Doi");
  EXPECT_EQ(labels.items()[1].text(), " Unu");
  // The literal is split because a hex escape takes in all hex digits that follow, and the D of
  // "Doi" is one.
  EXPECT_EQ(labels.items()[2].text(),
            "\x10"
            "Doi");
  EXPECT_EQ(labels.items()[3].text(), " Trei");
}

TEST_F(FormToolsTest, TheQuestionLeavesTheBottomLineAsItWas) {
  call("DEVPOS", {Value(24), Value(0)});
  call("DEVOUT", {Value("linia de jos")});
  const std::string before = bottom_row();
  struct Case {
    std::vector<int> keys;
    bool accepted;
  };
  for (const Case& c : {Case{{'d', xb::key::Enter}, true}, Case{{xb::key::Esc}, false}}) {
    // The keys are queued before the call because the question reads them while it runs. A
    // lower-case d is accepted for the choice D, and Esc counts as a refusal.
    for (int k : c.keys) console.key(k);
    EXPECT_EQ(call("X_MESQRY", {Value("Continuati ? "), Value("DN"), Value("N")}).logical(), c.accepted);
    EXPECT_EQ(bottom_row(), before);
  }
  xb::Cell answer;
  console.keys({'d', xb::key::Enter});
  // Q_MESQRY takes its answer by reference, hence the cell. Its text staying on the line shows
  // that putting the row back is the work of X_MESQRY.
  call("Q_MESQRY", {Value("Continuati ? "), Value("DN"), reference(answer, Value("N"))});
  EXPECT_NE(bottom_row(), before) << "the plain question leaves itself on the line";
}

TEST_F(FormToolsTest, AWebPageRunsTheBrowserThroughTheGeneralCommand) {
  runtime.functions.add_native("GCMD_EXEC", [](xb::Args args) {
    CommandSeen& seen = xb::rt().state<CommandSeen>();
    seen.code = args[0].deref().text();
    seen.parameter = *xb::rt().variables.find("X_1");
    return Value(true);
  });
  struct Case {
    const char* browser;
    const char* expected;
  };
  for (const Case c : {Case{"", "iexplore"}, Case{"firefox", "firefox"}}) {
    xb::os::set_environment("Q_EXEHTM", c.browser);
    EXPECT_TRUE(run("RESULT := X_WWWRUND(\"http://exemplu.ro\")").logical());
    const CommandSeen& seen = runtime.state<CommandSeen>();
    EXPECT_EQ(seen.code, "RUND");
    ASSERT_EQ(seen.parameter.items().size(), 2u);
    EXPECT_EQ(seen.parameter.items()[0].text(), c.expected);
    EXPECT_EQ(seen.parameter.items()[1].text(), "http://exemplu.ro");
    EXPECT_FALSE(runtime.variables.find("X_1")) << "the parameter was private to the call";
  }
  // Keeps the browser of the last case from reaching tests that run later in the same process.
  xb::os::set_environment("Q_EXEHTM", "");
}

/// A file window over goods coded A1, A2, B1 and A3 whose F8 deletes the records it shows.
class SelectionDeleteTest : public testing::BrowseTest {
 protected:
  SelectionDeleteTest() {
    // Deleted records are hidden from the browse, while kept() can still reach them by number.
    runtime.settings.deleted = true;
    open_goods({{"A1", "Unu"}, {"A2", "Doi"}, {"B1", "Trei"}, {"A3", "Patru"}});
    runtime.variables.declare_public("X_WFILE");
    runtime.variables.declare_public("ACCESS_ASKED", Value(""));
    runtime.functions.add_native("X_ACCESTEST", [](xb::Args args) {
      *xb::rt().variables.find("ACCESS_ASKED") = args[0].deref();
      // The existence of REFUSED decides, not its value: once a test declares it, access is
      // denied.
      return Value(!xb::rt().variables.find("REFUSED"));
    });
  }

  /// Opens a new window, types the filter "A", presses F8 and the keys given, and leaves the
  /// window a second later (an Esc typed ahead would stop the deletion).
  void delete_selection(const std::vector<int>& keys) {
    call("DBGOTOP");
    Window w = file_window(
        2, 2, 15,
        {field_column("Cod   ", "CODE", prefix_filter(), Value(1)), field_column("Denumire            ", "NAME")});
    *runtime.variables.find("X_WFILE") = Value(w.array());
    Q_SETFUNCKEY(w, new_key(key::F8, "", xb::make_block([](xb::Args) { return call("X_SELDELETE"); })));
    console.type("A").after(1).key(key::F8);
    for (int k : keys) console.key(k);
    console.after(1).key(key::Esc);
    call("Q_POPUPWINDOW", {Value(w.array())});
  }

  /// The codes of the records not deleted, in record order.
  std::string kept() {
    std::string codes;
    // The bound matches the four goods opened by the constructor. DBGOTO goes by record number and
    // ignores the deleted setting, so each record is tested; a blank follows each code, giving "B1
    // " when one is left.
    for (int n = 1; n <= 4; ++n) {
      call("DBGOTO", {Value(n)});
      if (!call("DELETED").logical()) codes += std::string(xb::trim_right(current_code())) + " ";
    }
    return codes;
  }
};

TEST_F(SelectionDeleteTest, TheRecordsShownAreDeletedAfterYesUntilEsc) {
  delete_selection({'d', key::Enter});
  EXPECT_EQ(kept(), "B1 ");
  // Esc typed ahead stops the deletion after the current record.
  for (int n = 1; n <= 4; ++n) {
    // The first run left A1, A2 and A3 deleted; recalling all four records gives the second run
    // the same start. There the waiting Esc is noticed after A1, so A2 and A3 survive.
    call("DBGOTO", {Value(n)});
    call("DBRECALL");
  }
  delete_selection({'d', key::Enter, key::Esc});
  EXPECT_EQ(kept(), "A2 B1 A3 ");
  EXPECT_EQ(runtime.variables.find("ACCESS_ASKED")->text(), "D");
  EXPECT_FALSE(runtime.variables.find("X_OPER")) << "the operation code was private to the call";
}

TEST_F(SelectionDeleteTest, NoEscOrARefusedAccessDeleteNothing) {
  for (const std::vector<int>& answer : {std::vector<int>{'n', key::Enter}, std::vector<int>{key::Esc}}) {
    delete_selection(answer);
    EXPECT_EQ(kept(), "A1 A2 B1 A3 ");
  }
  // The variable stays declared for the rest of the test, so the refused case has to come after
  // the answered ones.
  runtime.variables.declare_public("REFUSED", Value(true));
  delete_selection({});
  EXPECT_EQ(kept(), "A1 A2 B1 A3 ");
}

/// A form of three fields: the first and the last validated before, the middle one still to
/// be filled; the last one's VALID block revalidates the whole form.
class RevalidTest : public FormToolsTest {
 protected:
  // Builds a field and appends it to form, so the order of calls is the field order. The value
  // lives in a shared cell because the block outlives this function. The fourth cargo entry is the
  // status; the last, the compute block, is left NIL.
  xb::InputFieldPtr field(int row, Value value, int status, Value valid) {
    auto cell = std::make_shared<Value>(std::move(value));
    auto f = std::make_shared<xb::InputField>(row, 0, xb::make_block([cell](xb::Args args) {
                                                if (!args.empty() && !args[0].deref().is_nil()) *cell = args[0].deref();
                                                return *cell;
                                              }),
                                              "F" + std::to_string(row), "", "");
    f->cargo() = Value::array({Value(""), Value(), Value(), Value(status), Value(false), Value::array(), Value()});
    f->set_post_block(std::move(valid));
    form.push_back(Value(xb::ObjectPtr(f)));
    return f;
  }
  std::vector<Value> form;
  int validations = 0;
};

TEST_F(RevalidTest, FieldsValidatedBeforeAreValidatedAgainOnce) {
  load_palettes();
  const auto counting = [this](bool verdict) {
    return xb::make_block([this, verdict](xb::Args) {
      ++validations;
      return Value(verdict);
    });
  };
  const xb::InputFieldPtr first = field(0, Value("a"), static_cast<int>(GetStatus::Valid), counting(false));
  const xb::InputFieldPtr unfilled = field(1, Value("b"), static_cast<int>(GetStatus::ToFill), counting(true));
  const xb::InputFieldPtr disabled = field(2, Value("c"), static_cast<int>(GetStatus::Disabled), counting(true));
  // Declared before the last field because that field's block captures it by reference. It is
  // filled once all four fields exist, and before a key can run the block.
  Value list;
  // The last field's VALID revalidates the form from inside the READ: the nested call does
  // nothing, and its own status is left to the READ.
  const xb::InputFieldPtr last =
      field(3, Value("d"), static_cast<int>(GetStatus::Invalid), xb::make_block([this, &list](xb::Args) {
              ++validations;
              X_REVALID(list);
              return Value(true);
            }));
  list = Value::array(form);
  // The last argument holds the number of the field the READ starts on: 4, the one whose VALID
  // block calls X_REVALID again.
  Window w(Q_NEWGETWINDOW(std::string(""), Value(5), Value(10), Value(12), Value(50), Value(), Value(), list,
                          Value::array({Value(4)})));
  Q_SETFUNCKEY(w, new_key(key::F8, "", xb::make_block([&list](xb::Args) { return Value(X_REVALID(list)); })));
  // F8 revalidates first and last only. The first block answers false, so Valid becomes Invalid;
  // the last answers true, so Invalid becomes Valid. Had the nested call worked through the form
  // too, the count would exceed 2.
  console.key(key::F8).key(key::Esc);
  Q_POPUPWINDOW(w, std::nullopt);
  EXPECT_EQ(cargo_of(*first).status(), GetStatus::Invalid);
  EXPECT_EQ(cargo_of(*unfilled).status(), GetStatus::ToFill);
  EXPECT_EQ(cargo_of(*disabled).status(), GetStatus::Disabled);
  EXPECT_EQ(cargo_of(*last).status(), GetStatus::Valid);
  EXPECT_EQ(validations, 2) << "the first field and the last, whose nested call did nothing";
}

TEST_F(RevalidTest, AMemoFieldRunsItsWindowInModeDOnlyAndIsValidAfterwards) {
  load_palettes();
  field(0, Value("a"), static_cast<int>(GetStatus::ToFill), Value());
  const xb::InputFieldPtr memo_field = field(1, Value("memo"), static_cast<int>(GetStatus::ToFill), Value());
  int runs = 0;
  const Window memo(Q_NEWWINDOW(std::string(""), Value(3), Value(3), Value(10), Value(40), Value(), Value(), Value(),
                                Value(), xb::make_block([&runs](xb::Args) {
                                  ++runs;
                                  return Value(true);
                                })));
  Q_CREATEWINDOW(memo);  // a memo window of the form stands created beside it
  Value mode("D");
  Value next_field;
  Window w(Q_NEWGETWINDOW(std::string(""), Value(5), Value(10), Value(12), Value(50), Value(), Value(),
                          Value::array(form), Value::array({Value(1)})));
  // The window handle is captured by value, the rest by reference; those locals outlive
  // Q_POPUPWINDOW, during which the block runs. Entry 0 of the window's data is the field number
  // the READ uses, copied here because the test checks it after the window has closed.
  Q_SETFUNCKEY(w, new_key(key::F8, "", xb::make_block([&, w](xb::Args) {
                            X_RUNMEMOINGET(Value(memo.array()), xb::Out<Value>(&mode), form[1]);
                            next_field = w.kind_data().raw().items().at(0);
                            return Value();
                          })));
  // The first F8 finds mode D, runs the memo window and leaves mode N. The second finds N and
  // skips the window, so runs stays at 1.
  console.key(key::F8).key(key::F8).key(key::Esc);
  Q_POPUPWINDOW(w, std::nullopt);
  EXPECT_EQ(runs, 1) << "the window ran in mode D only";
  EXPECT_EQ(mode.text(), "N");
  EXPECT_EQ(next_field.num(), 2) << "the READ goes to the memo field next";
  EXPECT_EQ(cargo_of(*memo_field).status(), GetStatus::Valid);
}

TEST_F(FormToolsTest, ARefreshWritesTheSayItemsAndGivesTheFieldsTheirComputedValues) {
  // The form's window: a frame from (5, 10) to (12, 50), its client area from (6, 11).
  constexpr int kTop = 5, kLeft = 10, kBottom = 12, kRight = 50;
  constexpr int kClientRow = kTop + 1, kClientCol = kLeft + 1;
  load_palettes();
  auto label = std::make_shared<std::string>("Inainte");
  auto total = std::make_shared<Value>(Value::number(1, 4, 0));
  auto price = std::make_shared<Value>(Value::number(7, 4, 0));
  const Value say =
      Value::array({Value(0), Value(2), xb::make_block([label](xb::Args) { return Value(*label); }), Value()});
  // Without an argument, or with NIL, the block reads the total; with a value it stores it. That
  // is how the computed number reaches the test.
  auto field = std::make_shared<xb::InputField>(1, 2, xb::make_block([total](xb::Args args) {
                                                  if (!args.empty() && !args[0].deref().is_nil())
                                                    *total = args[0].deref();
                                                  return *total;
                                                }),
                                                "TOTAL", "9999", "");
  // The compute block asks for a refresh itself: it is not run again from inside one.
  const Value form = Value::array({say, Value(xb::ObjectPtr(field))});
  field->cargo() = Value::array(
      {Value(), Value(), Value(), Value(1), Value(false), Value::array(), xb::make_block([price, form](xb::Args) {
         X_REFRESH(form);
         return Value(price->num() * 2);
       })});
  Window w(Q_NEWGETWINDOW(std::nullopt, Value(kTop), Value(kLeft), Value(kBottom), Value(kRight), Value(), Value(),
                          form, Value::array({Value(1)})));
  Q_BEGWINDOW(w, std::nullopt);
  *label = "Dupa";
  // The window was drawn with "Inainte", so the new text shows that the refresh evaluates the say
  // block again. The field's 14 is right-aligned in its four places.
  EXPECT_TRUE(X_REFRESH(form));
  EXPECT_EQ(row(kClientRow).substr(kClientCol + 2, 4), "Dupa");
  EXPECT_EQ(total->num(), 14);
  EXPECT_EQ(row(kClientRow + 1).substr(kClientCol + 2, 4), "  14");
  Q_ENDWINDOW(w, std::nullopt);
}

TEST_F(FormToolsTest, TheViewerKeyReaderGivesBackTheKeysItDoesNotHandle) {
  load_palettes();
  Window w = new_window("", 3, 10, 12, 60);
  Q_BEGWINDOW(w, std::nullopt);
  struct Case {
    Value buttons;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {Value(true), {"Fx", "<", ">", "Esc"}},
      {Value(), {"Fx", "Esc"}},
      {Value::array({Value::array({Value("x"), Value("Iesire")})}), {"Iesire"}},
  };
  for (const Case& c : cases) {
    // The mouse move comes first and is consumed by the reader; q is the first key it has no use
    // for, so the call returns.
    console.key(key::MouseMove).key('q');
    EXPECT_EQ(X_READVWK(w, c.buttons), 'q');
    std::size_t at = 0;
    for (const std::string& caption : c.captions) {
      // Each search starts where the previous caption was found, so the captions must stand on the
      // line in the listed order, from left to right. A miss makes the later searches of that case
      // fail as well.
      at = bottom_row().find(caption, at);
      EXPECT_NE(at, std::string::npos) << caption << " in " << bottom_row();
    }
  }
  Q_ENDWINDOW(w, std::nullopt);
}

}  // namespace
}  // namespace qkit
