// The cursor-restore program Quellor as the front end runs it. The Hub starts it the first time
// it hides or shows the cursor, from the program's own folder and never through a shell, with
// the front end's pid as its one argument; it then tells it each change of the cursor on its
// input ("hidden", "shown"). Should the front end end while the cursor is hidden, Quellor makes
// sure the cursor is visible again. A front end that ends in order lets it go ("released").
//
// Threads: GUI thread.
#pragma once

#include <QProcess>
#include <QString>

namespace ravix {

class CursorRestoreProgram {
 public:
  static constexpr const char* kProgramName = "Quellor";

  // `programFolder`: where Quellor is looked up (the folder of the running program).
  explicit CursorRestoreProgram(QString programFolder);
  // Lets a running Quellor go: "released", its input closed, and up to 2 s for it to end before
  // it is killed.
  ~CursorRestoreProgram();
  CursorRestoreProgram(const CursorRestoreProgram&) = delete;
  CursorRestoreProgram& operator=(const CursorRestoreProgram&) = delete;

  // Starts "<folder>/Quellor <pid>" once; later calls start nothing and answer whether it runs.
  // A program that is missing or cannot start is logged, and false is answered: the cursor is
  // hidden and shown without it.
  bool start(qint64 watchedPid);
  // Tells a running Quellor whether the cursor is hidden now; nothing when it does not run.
  void tellCursorHidden(bool hidden);

  bool isRunning() const { return process_.state() == QProcess::Running; }
  qint64 processId() const { return process_.processId(); }
  QString programPath() const;

 private:
  QString folder_;
  QProcess process_;
  bool startTried_ = false;
};

}  // namespace ravix
