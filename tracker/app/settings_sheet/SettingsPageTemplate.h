// The base of every page of the settings sheet (Settings). A page edits its fields of the
// sheet's options copy and compares them with the live options block; the sheet tells it whether
// advanced mode is on, forwards the frame thread's per-frame hand-over to the active page, and
// asks every page to reload after the copy changed as a whole (another user selected, Apply).
//
// A page's controls exist from construction; its "window" counts as created once the sheet has
// shown it for the first time (InitDialog): until then OptionsToControls does nothing and the
// sheet's query passes it by. User-interface thread only.
#pragma once

#include <QWidget>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>

#include "FrameState.h"
#include "LiveOptions.h"
#include "TranslateDialog.h"

namespace vistrel {

class Settings;
class SettingsSheetHost;

class SettingsPageTemplate : public QWidget {
  Q_OBJECT

 public:
  // dialogId: the page's dialog template number; sectionName: its language section (and the
  // page's objectName), for example "IDD_SettingsPage_Clicking".
  SettingsPageTemplate(int dialogId, std::string sectionName, Settings& sheet);

  // Applies the show/enable modes of the page's DisableControls entries of the live options
  // block to its controls (SetControlMode), and hides the controls that only advanced mode shows.
  virtual void ApplyControlModes() = 0;
  // The per-frame refresh of the active page with the frame the frame thread handed over, on the
  // user-interface thread while the frame thread waits for it: sets the modified mark from
  // IsModified and, when the camera delivered an image this frame, moves the cursor to the gaze
  // (when the cursor may move), gives the click feedback and runs the pending click (when it may
  // run), so eye control keeps working while the sheet is up. Returns 0. Pages that override it
  // call the base.
  virtual int OnTrackerUpdate(FrameState& frame);
  // The sheet's query of all pages: with wparam 1 reloads the controls from the options copy
  // (OptionsToControls) and sets the modified mark. Always 0, so the query reaches every page.
  int OnQuerySiblings(std::intptr_t wparam, std::intptr_t lparam);
  // True when the page's fields of the options copy differ from the live options block.
  virtual bool IsModified() const = 0;
  // Copies the page's fields from the options copy into its members and controls; nothing
  // while the page has no window.
  virtual void OptionsToControls() = 0;

  // Creates the page's window once: runs OnInitDialog. Later calls do nothing.
  void InitDialog();
  bool hasWindow() const { return hasWindow_; }

  void SetModified(bool modified);
  bool modified() const { return modified_; }

  void setAdvancedMode(bool on) { advancedMode_ = on; }
  bool advancedMode() const { return advancedMode_; }
  int dialogId() const { return dialogId_; }
  const std::string& sectionName() const { return sectionName_; }

  // The control registered under a resource id, or nullptr.
  QWidget* Control(int id) const;

 protected:
  // Dialog initialisation: the base applies the control modes. Pages that override it call the
  // base first, then translate their controls and load them from the options copy.
  virtual void OnInitDialog();

  Settings& sheet() const { return sheet_; }
  SettingsSheetHost& host() const;
  // The sheet's options copy: the only block a page writes.
  LiveOptions& Options() const;
  // The live options block: what the copy is compared with, and the control modes.
  const LiveOptions& LiveBlock() const;
  std::int32_t Mode(DisableControl entry) const { return LiveBlock().DisableControls[entry]; }
  // SetControlMode(mode, control) for each id.
  void SetModes(std::int32_t mode, std::initializer_list<int> ids) const;
  // The language text of the page's own section.
  std::string Text(const std::string& key) const;
  // Translates the page's controls (controlNames) from its section.
  void Translate();

  // Names a control (objectName) and registers it under its resource id.
  template <typename Widget>
  Widget* Register(int id, const char* name, Widget* control) {
    control->setObjectName(name);
    controls_[id] = control;
    return control;
  }

  ControlNameMap controlNames;

 private:
  const int dialogId_;
  const std::string sectionName_;
  Settings& sheet_;
  bool advancedMode_ = true;
  bool hasWindow_ = false;
  bool modified_ = false;
  std::map<int, QWidget*> controls_;  // owned by Qt (children of the page)
};

}  // namespace vistrel
