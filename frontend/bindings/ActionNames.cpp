// Names of the hook library's actions, as the front end writes them to its log.
#include <QtGlobal>
#include <iterator>

#include "VocabularyNames.h"

namespace {

// One known action with the text the log shows for it.
struct NamedAction {
  Hakmar_Action action;
  const char* name;
};

// Searched front to back by actionName, so if an action were listed twice the first entry's name
// would win.
constexpr NamedAction kActionNames[] = {
    {DO_LEFT_DOWN, "DO_LEFT_DOWN"},
    {DO_LEFT_UP, "DO_LEFT_UP"},
    {DO_RIGHT_CLICK, "DO_RIGHT_CLICK"},
    {DO_RIGHT_DOWN, "DO_RIGHT_DOWN"},
    {DO_RIGHT_UP, "DO_RIGHT_UP"},
    {DO_MIDDLE_CLICK, "DO_MIDDLE_CLICK"},
    {DO_MIDDLE_DOWN, "DO_MIDDLE_DOWN"},
    {DO_MIDDLE_UP, "DO_MIDDLE_UP"},
    {DO_X1_CLICK, "DO_X1_CLICK"},
    {DO_X1_DOWN, "DO_X1_DOWN"},
    {DO_X1_UP, "DO_X1_UP"},
    {DO_X2_CLICK, "DO_X2_CLICK"},
    {DO_X2_DOWN, "DO_X2_DOWN"},
    {DO_X2_UP, "DO_X2_UP"},
    {DO_H_WHEEL_SCROLL_START, "DO_H_WHEEL_SCROLL_START"},
    {DO_H_WHEEL_SCROLL_STOP, "DO_H_WHEEL_SCROLL_STOP"},
    {DO_V_WHEEL_SCROLL_START, "DO_V_WHEEL_SCROLL_START"},
    {DO_V_WHEEL_SCROLL_STOP, "DO_V_WHEEL_SCROLL_STOP"},
    {DO_DOUBLE_LEFT_CLICK, "DO_DOUBLE_LEFT_CLICK"},
    {DO_SLD_A, "DO_SLD_A"},
    {DO_SLD_B, "DO_SLD_B"},
    {DO_CUSTOM_ACTION_2, "DO_CUSTOM_ACTION_2"},
    {DO_CUSTOM_ACTION_3, "DO_CUSTOM_ACTION_3"},
    {DO_CUSTOM_ACTION_4, "DO_CUSTOM_ACTION_4"},
    {DO_CUSTOM_ACTION_5, "DO_CUSTOM_ACTION_5"},
    {DO_CUSTOM_ACTION_6, "DO_CUSTOM_ACTION_6"},
    {DO_CUSTOM_ACTION_7, "DO_CUSTOM_ACTION_7"},
    {DO_LEFT_CLICK, "DO_LEFT_CLICK"},
};

}  // namespace

// Returns the name of the first entry whose action matches. A value not in the table gets the
// fixed text "UNKNOWN action type", never a null pointer, so a caller can always print the result.
const char* actionName(Hakmar_Action action) {
  for (const NamedAction& entry : kActionNames) {
    if (entry.action == action) return entry.name;
  }
  return "UNKNOWN action type";
}

// Logs the name at critical level; passing it through "%s" keeps the name from being read as a
// format string.
void actionTypeName(Hakmar_Action action) { qCritical("%s", actionName(action)); }
