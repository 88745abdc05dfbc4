// Clicks and wheel turns of the queue actions.
#include "ActionPerformer.h"

#include <cmath>

#include "hakmar/Hakmar.h"

namespace hakmar {
namespace {

// One notch in the units callers pass to scroll. Only whole multiples of it reach the desktop, and
// the rest is carried to the next call.
constexpr double kWheelUnitsPerNotch = 120.0;

// How one click action becomes button steps: a press and/or a release of one button, repeated
// `times` times.
struct ClickRecipe {
  Hakmar_Action action;
  MouseButton button;
  bool press;
  bool release;
  int times;
};

constexpr ClickRecipe kRecipes[] = {
    {DO_LEFT_CLICK, MouseButton::kLeft, true, true, 1},
    {DO_DOUBLE_LEFT_CLICK, MouseButton::kLeft, true, true, 2},
    {DO_TRIPLE_LEFT_CLICK, MouseButton::kLeft, true, true, 3},
    {DO_LEFT_DOWN, MouseButton::kLeft, true, false, 1},
    {DO_LEFT_UP, MouseButton::kLeft, false, true, 1},
    {DO_RIGHT_CLICK, MouseButton::kRight, true, true, 1},
    {DO_RIGHT_DOWN, MouseButton::kRight, true, false, 1},
    {DO_RIGHT_UP, MouseButton::kRight, false, true, 1},
    {DO_MIDDLE_CLICK, MouseButton::kMiddle, true, true, 1},
    {DO_MIDDLE_DOWN, MouseButton::kMiddle, true, false, 1},
    {DO_MIDDLE_UP, MouseButton::kMiddle, false, true, 1},
    {DO_X1_CLICK, MouseButton::kX1, true, true, 1},
    {DO_X1_DOWN, MouseButton::kX1, true, false, 1},
    {DO_X1_UP, MouseButton::kX1, false, true, 1},
    {DO_X2_CLICK, MouseButton::kX2, true, true, 1},
    {DO_X2_DOWN, MouseButton::kX2, true, false, 1},
    {DO_X2_UP, MouseButton::kX2, false, true, 1},
};

// Linear search of kRecipes. Returns nullptr for any action without a recipe, such as the wheel,
// drag and custom actions, DO_NOTHING or HAKMAR_NO_ACTION.
const ClickRecipe* recipeOf(Hakmar_Action action) {
  for (const ClickRecipe& r : kRecipes) {
    if (r.action == action) return &r;
  }
  return nullptr;
}

}  // namespace

bool isClickAction(Hakmar_Action action) { return recipeOf(action) != nullptr; }

int ActionPerformer::performClick(Desktop& desktop, Hakmar_Action action,
                                  std::optional<PointPix> at) {
  const ClickRecipe* recipe = recipeOf(action);
  if (recipe == nullptr) return HAKMAR_NOT_SUPPORTED;
  // Every step goes to the desktop in a single buttons call. For example, DO_TRIPLE_LEFT_CLICK
  // yields six steps: press, release, three times over.
  std::vector<ButtonStep> steps;
  for (int i = 0; i < recipe->times; ++i) {
    if (recipe->press) steps.push_back({recipe->button, true});
    if (recipe->release) steps.push_back({recipe->button, false});
  }
  return desktop.buttons(at, steps) ? HAKMAR_OK : HAKMAR_FAILED;
}

bool ActionPerformer::scroll(Desktop& desktop, bool horizontal, double delta) {
  // Written as a negated comparison so that NaN fails too, since every comparison with NaN is
  // false. Infinities exceed the limit. A refused delta leaves the remainder untouched.
  if (!(std::abs(delta) <= kMaxWheelDelta)) return false;
  double& remainder = remainder_[horizontal ? 1 : 0];
  remainder += delta;
  // trunc rounds toward zero, so the remainder keeps its sign and stays under one notch either
  // way. For example, 80 left over plus -300 gives -220, which is -1 notch, leaving -100.
  const int notches = static_cast<int>(std::trunc(remainder / kWheelUnitsPerNotch));
  remainder -= notches * kWheelUnitsPerNotch;
  // Without a whole notch nothing reaches the desktop and the call succeeds. The remainder has
  // already been reduced even when desktop.wheel fails.
  return notches == 0 || desktop.wheel(horizontal, notches);
}

}  // namespace hakmar
