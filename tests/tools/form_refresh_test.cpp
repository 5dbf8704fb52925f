/*
 * Checks that refreshing an open form redraws its say items and stores computed values in its
 * fields. The blocks share label, total and price with the test through pointers, so the test can
 * change an input, call X_REFRESH and read the outcome both from the variables and from the screen
 * buffer.
 */
#include "tools/form_refresh.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/screen/input_field.hpp"
#include "ui/get_window.hpp"
#include "ui/ui_fixture.hpp"
#include "ui/window_manager.hpp"

namespace qkit::testing {
namespace {

using xb::Value;

// The form's window: a frame from (5, 10) to (12, 50), its client area from (6, 11).
constexpr int kTop = 5, kLeft = 10, kBottom = 12, kRight = 50;
constexpr int kClientRow = kTop + 1, kClientCol = kLeft + 1;

using FormRefreshTest = UiTest;

TEST_F(FormRefreshTest, ARefreshWritesTheSayItemsAndGivesTheFieldsTheirComputedValues) {
  load_palettes();
  auto label = std::make_shared<std::string>("Inainte");
  auto total = std::make_shared<Value>(Value::number(1, 4, 0));
  auto price = std::make_shared<Value>(Value::number(7, 4, 0));
  const Value say =
      Value::array({Value(0), Value(2), xb::make_block([label](xb::Args) { return Value(*label); }), Value()});
  auto field = std::make_shared<xb::InputField>(1, 2, xb::make_block([total](xb::Args args) {
                                                  if (!args.empty() && !args[0].deref().is_nil())
                                                    *total = args[0].deref();
                                                  return *total;
                                                }),
                                                "TOTAL", "9999", "");
  // The compute block asks for a refresh itself: it is not run again from inside one.
  const Value form = Value::array({say, Value(xb::ObjectPtr(field))});
  // The cargo is filled after form exists because the compute block captures form. The form holds
  // the field by pointer, so it sees the block without being rebuilt.
  field->cargo() = Value::array(
      {Value(), Value(), Value(), Value(1), Value(false), Value::array(), xb::make_block([price, form](xb::Args) {
         X_REFRESH(form);
         return Value(price->num() * 2);
       })});
  Window w(Q_NEWGETWINDOW(std::nullopt, Value(kTop), Value(kLeft), Value(kBottom), Value(kRight), Value(), Value(),
                          form, Value::array({Value(1)})));
  Q_BEGWINDOW(w, std::nullopt);
  *label = "Dupa";
  // The label changed after the window was opened, so "Dupa" can come only from this refresh. The
  // total goes from 1 to 7 * 2 = 14, shown as "  14" by the four-digit picture.
  EXPECT_TRUE(X_REFRESH(form));
  EXPECT_EQ(row(kClientRow).substr(kClientCol + 2, 4), "Dupa");
  EXPECT_EQ(total->num(), 14);
  EXPECT_EQ(row(kClientRow + 1).substr(kClientCol + 2, 4), "  14");
  Q_ENDWINDOW(w, std::nullopt);
}

}  // namespace
}  // namespace qkit::testing
