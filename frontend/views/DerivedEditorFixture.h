// A fixture for the editors derived from SettingsWidget: a private settings folder, the editor
// in a parent at a known place, the owner's opening and closing steps, gaze selections by hook
// events, and the profile file's bytes. On Qt's offscreen platform; the editor is painted with
// grab() so that its rows and arrows exist.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include "Settings.h"
#include "SettingsStore.h"
#include <QSignalSpy>
#include <memory>

#include "SettingsTestFolder.h"
#include "SettingsWidget.h"
#include "TestApplication.h"

namespace ravix {

// The text of the option the editor shows as chosen.
inline QString shownOption(const SettingsWidget& editor) {
  return editor.options().value(editor.currentIndex());
}

template <class Editor>
class DerivedEditorTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    parent_ = std::make_unique<QWidget>();
    parent_->resize(400, 300);
  }
  void TearDown() override {
    if (editor_) editor_->cleanUp();
    editor_.reset();
    parent_.reset();
    SettingsTestFolder::TearDown();
  }

  Editor& make() {
    if (editor_) editor_->cleanUp();
    editor_ = std::make_unique<Editor>(parent_.get());
    editor_->setGeometry(QRect(kEditorAt, QSize(300, 200)));
    editor_->setActiveTrue();
    changed_ = std::make_unique<QSignalSpy>(editor_.get(), &SettingsWidget::settingChanged);
    return *editor_;
  }

  static void store(const char* key, const QVariant& value) {
    Settings settings;
    settings.setValue(QString::fromLatin1(key), value);
  }
  static QString stored(const char* key) {
    return Settings().value(QString::fromLatin1(key)).toString();
  }
  static QByteArray profileBytes() {
    SettingsStore::instance().flush();
    QFile file(Settings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // A gaze selection at a point of the editor (hook positions are in its parent's coordinates).
  void select(QPoint local) {
    editor_->handleHook(local + kEditorAt, 100.0, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                        HAKMAR_SOURCE_EYE);
  }
  void open() {
    for (double p : {0.25, 0.5, 0.75, 1.0}) editor_->setEditProgress(p);
    editor_->grab();
  }
  void close() {
    for (double p : {0.75, 0.5, 0.25, 0.0}) editor_->setEditProgress(p);
  }
  // Opens the editor, steps the wheel `steps` options on (back when negative) with the arrows,
  // applies and closes.
  void choose(int steps) {
    open();
    const SettingsWidgetLayout layout = editor_->currentLayout();
    for (int i = 0; i < std::abs(steps); ++i) {
      select(steps > 0 ? layout.down.center() : layout.up.center());
    }
    select(layout.apply.center());
    close();
  }

  static constexpr QPoint kEditorAt{50, 40};
  std::unique_ptr<QWidget> parent_;
  std::unique_ptr<Editor> editor_;
  std::unique_ptr<QSignalSpy> changed_;
};

}  // namespace ravix
