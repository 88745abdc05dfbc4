// A private data folder for a settings test: MORVANE_DATA_DIR points at a fresh temporary folder,
// the settings store starts afresh on its files, and the settings library's per-pass state is
// reset; the messages
// the code logs are collected. Everything is put back when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

#include "ProgramSettings.h"
#include "SettingsPassState.h"
#include "SettingsStore.h"

namespace ravix {

class SettingsTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
    resetSettingsPassState();
    {
      QMutexLocker lock(&messagesMutex());
      messages().clear();
    }
    previousHandler_ = qInstallMessageHandler(collect);
    readSettingsAfresh();
  }
  void TearDown() override {
    SettingsStore::instance().forgetAll();
    qInstallMessageHandler(previousHandler_);
    unsetenv("MORVANE_DATA_DIR");
    resetSettingsPassState();
  }

  // The messages logged since the test began that contain `text`.
  static int loggedCount(const QString& text) {
    QMutexLocker lock(&messagesMutex());
    int count = 0;
    for (const QString& message : messages()) count += message.contains(text) ? 1 : 0;
    return count;
  }
  static QString allLogged() {
    QMutexLocker lock(&messagesMutex());
    return messages().join(QLatin1Char('\n'));
  }

  QString dataPath() const { return data_.path(); }

  // Has the settings store forget what it holds and read the files again, as a new start does.
  static void readSettingsAfresh() {
    SettingsStore::instance().forgetAll();
    setSettingsPaths();
  }

 private:
  static QMutex& messagesMutex() {
    static QMutex mutex;
    return mutex;
  }
  static QStringList& messages() {
    static QStringList list;
    return list;
  }
  static void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    QMutexLocker lock(&messagesMutex());
    messages().append(message);
  }

  QTemporaryDir data_;
  QtMessageHandler previousHandler_ = nullptr;
};

}  // namespace ravix
