// Starting a program or opening an address or a file for the open-address buttons and the
// on-screen keyboard. A program is started on its own, never through a shell, with an argument
// list of its own (empty: the launch text names a program, not a command line), so nothing in a
// layout file can add a command to it. A file becomes its address through QUrl::fromLocalFile.
//
// Launch texts come from layout files written for another desktop as well: a program named with
// ".exe" ("notepad.exe", "\"C:\\Program Files\\x.exe\"") is started by that name when it exists,
// else by the name without ".exe". GUI thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "UserNotices.h"

namespace ravix {

enum class LaunchKind {
  Program,    // started as a program
  Address,    // an address with a scheme, opened by the desktop
  LocalFile,  // an existing file or folder, opened by the desktop
  Nothing,    // names nothing that can be started or opened
};

// What a launch text names, decided without starting anything.
struct LaunchTarget {
  LaunchKind kind = LaunchKind::Nothing;
  QString program;  // Program: the program's path or name
  QUrl address;     // Address and LocalFile
};

// The launch text's target. One double quote at each end is dropped. A text ending in ".exe" (in
// any letter case) is a program: the named file when it exists, else the name without ".exe".
// Otherwise an address with a scheme of two or more letters is an address, an executable file is
// a program, any other existing path is a local file (its absolute path through
// QUrl::fromLocalFile), a name that `findProgram` finds is a program, and anything else is
// nothing. `findProgram` answers a program's path or empty.
LaunchTarget launchTargetOf(const QString& url,
                            const std::function<QString(const QString&)>& findProgram);

class ProgramLauncher {
 public:
  // Answers true when the program started; by default QProcess::startDetached(program, {}).
  using StartProgram = std::function<bool(const QString& program, const QStringList& arguments)>;
  // Answers true when the desktop opened the address; by default QDesktopServices::openUrl.
  using OpenAddress = std::function<bool(const QUrl& address)>;

  // `notices` outlives the launcher.
  explicit ProgramLauncher(UserNotices& notices, StartProgram start = {}, OpenAddress open = {});

  // Starts or opens what `url` names (launchTargetOf, programs found on $PATH). A program that
  // does not start and a text that names nothing are told to the person ("Failed to launch " and
  // the text); an address or file that the desktop cannot open is logged. True on success.
  bool launch(const QString& url);

 private:
  bool startProgram(const QString& program, const QString& text);

  UserNotices& notices_;
  StartProgram start_;
  OpenAddress open_;
};

}  // namespace ravix
