// The settings sheet: the tracker's tabbed settings window, run modally by the main dialog. It
// edits a private copy of the live options block on four basic pages (Calibration, Clicking,
// Toolbar, Users) and, with "Advanced Options" checked, three more (the camera page, Processing,
// Labs). Apply writes the users' files, copies the copy into the live block under the options
// mutex, publishes it and reloads the current user's calibration; OK applies and closes; Cancel
// closes and changes nothing. A page can end the sheet with a restart request instead.
//
// While open the sheet is the top of the window stack, so the frame thread hands each frame to
// OnTrackerUpdate, which forwards it to the active page. Enter never closes the sheet (it has no
// default button); Escape and the close box are Cancel.
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "SettingsSheetContext.h"
#include "TranslateDialog.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace vistrel {

class SettingsPageTemplate;
class SettingsPage_Users;
class SettingsTabs;

// Lengths of the sheet's layout in pixels: each is the smaller of the horizontal and the
// vertical pixel count of its millimetres, truncated.
struct SheetMetrics {
  int tabHeightPix = 0;     // 9 mm
  int buttonHeightPix = 0;  // 15 mm
  int buttonWidthPix = 0;   // 22 mm
};
// pixX and pixY convert millimetres to pixels on the two axes (Display_ToPixX/Y).
SheetMetrics ComputeSheetMetrics(double (*pixX)(double), double (*pixY)(double));

class Settings : public QDialog {
  Q_OBJECT

 public:
  // DoModal's results.
  static constexpr int kResultOk = 10;      // OK: Apply has run
  static constexpr int kResultCancel = 3;   // Cancel, Escape or the close box
  static constexpr int kResultRestart = 5;  // a page asked for a restart

  // Kinds of restart request.
  enum class Restart {
    kCamera,    // camera reconfiguration or calibration distance out of range
    kLanguage,  // the user-interface language is to be chosen again
  };

  // Copies the live options block (under the options mutex) and builds the eight pages, of
  // which the four basic ones are added to the sheet.
  Settings(SettingsSheetContext& context, QWidget* parent = nullptr);
  ~Settings() override;

  // Initialises the sheet (window stack, "Advanced Options", translation, the page that was
  // active last time), runs it modally and takes it off the window stack afterwards. Returns
  // kResultOk, kResultCancel or kResultRestart.
  int DoModal();

  // The frame thread's per-frame hand-over (delivered on the user-interface thread): forwarded
  // to the active page between initialisation and the end of DoModal; 0 otherwise.
  int OnTrackerUpdate(FrameState& frame);

  // Commands.
  // Apply: false, with nothing applied, when the users' files could not be written (the
  // failure is shown) or a user's new name is still refused.
  bool OnApplyNow();
  void OnMyOK();
  void OnCancel();
  void OnAdvancedOptions();

  // Services for the pages.
  LiveOptions& optionsCopy() { return optionsCopy_; }
  const LiveOptions& liveOptions() const { return context_.liveOptions; }
  // The user whose options the copy holds.
  std::string& userName() { return userName_; }
  SettingsSheetHost& host() const { return context_.host; }
  const Languages& languages() const { return context_.languages; }
  const SettingsSheetContext& context() const { return context_; }
  // The query of all pages that have a window (OnQuerySiblings).
  void QueryPages(std::intptr_t wparam, std::intptr_t lparam);
  // A page's modified mark changed: Apply is enabled while any page is modified.
  void PageModifiedChanged();
  // Asks with the language text (section, key), titled "Warning" of section "Messages", OK and
  // Cancel. On OK runs the restart's steps and ends the sheet with kResultRestart:
  // camera: park the frame thread, clear the camera, save all settings;
  // language: clear the selected language, save all settings, park the frame thread.
  // False when the user cancelled.
  bool RequestRestart(const std::string& section, const std::string& key, Restart kind);

  // The pages in tab order, and the sheet's own controls.
  int pageCount() const;
  SettingsPageTemplate* page(int index) const;
  SettingsPageTemplate* activePage() const;
  SettingsPage_Users& usersPage() const { return *users_; }
  QTabWidget* tabs() const;
  QCheckBox* advancedCheck() const { return advancedCheck_; }
  QPushButton* applyButton() const { return applyButton_; }

  // Enter and Return do nothing; Escape is Cancel.
  void accept() override {}
  void reject() override { OnCancel(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnInitDialog();
  void OnDestroy();
  void AddPage(SettingsPageTemplate* page);
  void RemovePage(SettingsPageTemplate* page);
  void LayoutSheet();
  // After a change of size on the screen: the change split evenly between the left and the right
  // side (the sheet stays centred where it was) and the whole sheet kept on its screen.
  void KeepPlacedAfterResize(const QRect& frameBefore, const QSize& clientBefore);
  void RememberActivePage();
  SettingsPageTemplate* MakePage(const SettingsPageMakers::Maker& maker, int dialogId,
                                 const char* section);

  SettingsSheetContext& context_;
  QCheckBox* advancedCheck_ = nullptr;
  QPushButton* myOkButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* applyButton_ = nullptr;
  SettingsTabs* tabs_ = nullptr;

  // The eight pages, owned by Qt (children of the sheet or of its tab widget).
  SettingsPageTemplate* calibration_ = nullptr;
  SettingsPageTemplate* labs_ = nullptr;
  SettingsPageTemplate* sumixCamera_ = nullptr;
  SettingsPageTemplate* camera_ = nullptr;
  SettingsPageTemplate* clicking_ = nullptr;
  SettingsPageTemplate* processing_ = nullptr;
  SettingsPageTemplate* toolbar_ = nullptr;
  SettingsPage_Users* users_ = nullptr;

  int initialPageCount_ = 0;
  const ControlNameMap controlNames_ = {{1617, "IDC_chkAdvancedOptions"},
                                        {1692, "IDC_btnMyOK"},
                                        {2, "IDCANCEL"},
                                        {12321, "ID_APPLY_NOW"}};
  // Set at the end of initialisation and cleared when the sheet leaves the window stack: no
  // per-frame hand-over reaches a page outside that time.
  std::atomic<bool> updateEvent_{false};
  LiveOptions optionsCopy_;
  std::string userName_;
  SheetMetrics metrics_;
};

}  // namespace vistrel
