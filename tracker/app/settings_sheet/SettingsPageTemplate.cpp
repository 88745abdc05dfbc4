// The settings pages' common behaviour: window creation, the per-frame refresh, the sheet's
// query and the modified mark.
#include "SettingsPageTemplate.h"

#include "FrameActions.h"
#include "Settings.h"

namespace vistrel {

// Pages register their controls under resource ids (Control, SetModes) and keep the options copy's
// modified mark, which SetModified passes to the sheet only when it flips.
SettingsPageTemplate::SettingsPageTemplate(int dialogId, std::string sectionName, Settings& sheet)
    : dialogId_(dialogId), sectionName_(std::move(sectionName)), sheet_(sheet) {
  setObjectName(QString::fromStdString(sectionName_));
}

int SettingsPageTemplate::OnTrackerUpdate(FrameState& frame) {
  // SetModified tells the sheet only when the mark flips, so recomputing it on every frame costs a
  // notification only when the copy starts or stops differing from the live block.
  SetModified(IsModified());
  RunFrameActions(host(), frame);
  return 0;
}

int SettingsPageTemplate::OnQuerySiblings(std::intptr_t wparam, std::intptr_t) {
  // Other wparam values are ignored. A page with no window still has its mark recomputed here,
  // even though its OptionsToControls returns without touching the controls.
  if (wparam == 1) {
    OptionsToControls();
    SetModified(IsModified());
  }
  return 0;
}

void SettingsPageTemplate::InitDialog() {
  if (hasWindow_) return;
  // Set before OnInitDialog, so the OptionsToControls call that pages make from their OnInitDialog
  // passes its hasWindow check instead of returning early.
  hasWindow_ = true;
  OnInitDialog();
}

void SettingsPageTemplate::OnInitDialog() { ApplyControlModes(); }

void SettingsPageTemplate::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  sheet_.PageModifiedChanged();
}

QWidget* SettingsPageTemplate::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

SettingsSheetHost& SettingsPageTemplate::host() const { return sheet_.host(); }

LiveOptions& SettingsPageTemplate::Options() const { return sheet_.optionsCopy(); }

const LiveOptions& SettingsPageTemplate::LiveBlock() const { return sheet_.liveOptions(); }

void SettingsPageTemplate::SetModes(std::int32_t mode, std::initializer_list<int> ids) const {
  // The ids are handled in the order listed; an id never registered reaches SetControlMode as
  // nullptr from Control.
  for (const int id : ids) SetControlMode(mode, Control(id));
}

std::string SettingsPageTemplate::Text(const std::string& key) const {
  // Keys are always looked up in the page's own section, the same one Translate uses.
  return sheet_.languages().GetLanguageText(sectionName_, key);
}

void SettingsPageTemplate::Translate() {
  TranslateDialog(controlNames, sectionName_, this, sheet_.languages());
}

}  // namespace vistrel
