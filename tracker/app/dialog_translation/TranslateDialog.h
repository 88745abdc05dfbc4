// Translation of the tracker's Qt dialogs from the language files. A dialog's controls carry
// their resource names ("IDOK", "IDC_txtExit", ...) as objectName, and the dialog keeps a map
// from control id to that name; the dialog's language section holds one text per name and its
// caption under "Vistrel". User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Languages.h"

class QWidget;

namespace vistrel {

// Control id -> control name (the control's objectName); also the list of controls to
// translate, in ascending id order.
using ControlNameMap = std::map<int, std::string>;

// Sets the window's caption to the selected language's text of (section, "Vistrel"), even when
// that is empty, and every mapped control's text (a group box's title) to the selected
// language's text of (section, name); where that is empty, to the default language's text
// followed by "(eng)" (just "(eng)" when the default has none either). Controls that the
// window does not hold are skipped.
void TranslateDialog(const ControlNameMap& controlNames, const std::string& section,
                     QWidget* window, const Languages& languages = ProcessLanguages());

// Applies a control-disable mode to a control: 2 hides it; any other mode shows it, disabled
// for 1 and enabled otherwise. Nothing when there is no control.
void SetControlMode(std::int32_t mode, QWidget* control);

}  // namespace vistrel
