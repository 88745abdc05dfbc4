// The stand-in for a settings page that another module of the tracker provides (calibration,
// camera, processing, labs) while that page is not given to the sheet: it shows nothing, edits
// nothing and is never modified, but keeps its dialog number, language section and tab.
#pragma once

#include <string>

#include "SettingsPageTemplate.h"

namespace vistrel {

class SettingsPagePlaceholder : public SettingsPageTemplate {
  Q_OBJECT

 public:
  SettingsPagePlaceholder(int dialogId, std::string sectionName, Settings& sheet)
      : SettingsPageTemplate(dialogId, std::move(sectionName), sheet) {}

  void ApplyControlModes() override {}
  bool IsModified() const override { return false; }
  void OptionsToControls() override {}
};

}  // namespace vistrel
