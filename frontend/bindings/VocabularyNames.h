// The texts of the input-event vocabulary: the action name the front end writes to its log, the
// name of a virtual-key code for logs, and the key code of a key name as written in hot keys and
// key-stroke macros. Pure functions; any thread.
#pragma once

#include <QString>

#include "hakmar/HakmarVocabulary.h"

// The name of an action ("DO_LEFT_CLICK"), or "UNKNOWN action type" for a value without a name
// (0, -1 and 20 to 22 among them).
const char* actionName(Hakmar_Action action);

// Writes actionName(action) to the front end's log at error level.
void actionTypeName(Hakmar_Action action);

// The name of a virtual-key code: "A" for 65, "VK_F1" for 112, ";:" for 186, "VK_???IDK???" for
// a code without a name.
QString vkeyToString(VKeyCode vkey);

// The virtual-key code of a key name ("F5", "Ctrl", "a", "!"), compared exactly and
// case-sensitively. An unknown name gives 0 and writes "Unknown code for " and the name to the
// log at error level.
VKeyCode keyCodeFromName(const QString& name);
