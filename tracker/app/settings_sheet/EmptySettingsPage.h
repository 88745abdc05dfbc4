// A settings page with nothing on it but its tab: the sheet shows it in place of a page that
// another module of the tracker makes (calibration, camera, processing, labs) when the sheet is
// given no maker for it, as in the sheet's own tests. It edits nothing and is never modified, but
// keeps the page's dialog number, language section and tab, so the other pages keep their places.
#pragma once

#include <string>

#include "SettingsPageTemplate.h"

namespace vistrel {

class EmptySettingsPage : public SettingsPageTemplate {
  Q_OBJECT

 public:
  EmptySettingsPage(int dialogId, std::string sectionName, Settings& sheet)
      : SettingsPageTemplate(dialogId, std::move(sectionName), sheet) {}

  void ApplyControlModes() override {}
  bool IsModified() const override { return false; }
  void OptionsToControls() override {}
};

}  // namespace vistrel
