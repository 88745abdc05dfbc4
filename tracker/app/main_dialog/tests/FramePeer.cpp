// A process of the option exchange tests, on one side of the exchange library's shared block:
//
//   vistrel_frame_peer tracker
//     becomes the tracker (the tracker mutex), publishes default options and runs a frame thread
//     over a stand-in camera that hands its frames to a window on the window stack. It prints
//     "ready" after the window's first frame, then for every window message the pull posts:
//     "message <n> method <m> buttons <x> <y> display <t>" with the live options at that moment.
//     Input lines: "options" prints "options method <m> buttons <x> <y> display <t>", "quit" ends.
//   vistrel_frame_peer client method <m> | buttons <x> <y> | display <t>
//     a client program changing one option record, then ending; prints "done".
//
// The environment's MORVANE_IPC_PREFIX chooses the shared block.
#include <SondrelAPI.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "CImageDraw.h"
#include "ExchangeCalibrationGate.h"
#include "ExchangeOptionRecords.h"
#include "FrameThread.h"
#include "FrameThreadFakes.h"
#include "ProcessClock.h"
#include "WindowStack.h"
#include "WindowStackEvents.h"

namespace {

using namespace vistrel;

std::string Describe(const LiveOptions& o) {
  return "method " + std::to_string(o.clicking.Click_Method) + " buttons " +
         std::to_string(o.toolbar.Toolbar_ButtonSizeX) + " " +
         std::to_string(o.toolbar.Toolbar_ButtonSizeY) + " display " +
         std::to_string(o.toolbar.Toolbar_ImageDisplayType);
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class Window : public QObject {
 public:
  explicit Window(OptionExchange& options) : options_(options) {}
  bool event(QEvent* event) override {
    if (FrameEvent::Handle(event, [this](const FrameHandOver&) {
          if (!ready_) Say("ready");
          ready_ = true;
        })) {
      return true;
    }
    if (event->type() == WindowMessageEvent::eventType()) {
      Say("message " + std::to_string(static_cast<WindowMessageEvent*>(event)->message()) + " " +
          Describe(options_.Snapshot()));
      return true;
    }
    return QObject::event(event);
  }

 private:
  OptionExchange& options_;
  bool ready_ = false;
};

int Tracker(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (!CreateNamedMutex()) {
    Say("another tracker runs");
    return 2;
  }
  LiveOptions live = test::DefaultOptions();
  std::timed_mutex mutex;
  ExchangeOptionRecords records;
  CImageDraw display(1024);
  WindowStack stack(display);
  OptionExchangeLinks links;
  links.records = &records;
  links.target = &stack;
  OptionExchange options(live, mutex, links);
  options.PublishOptions();

  test::FakeCamera camera;
  test::FakeProcessor processor;
  test::ScriptedClicks clicks;
  ExchangeCalibrationGate calibration;
  FrameThreadEvents events;
  SystemProcessClock clock;
  FrameThread thread(events,
                     {&camera, &processor, &clicks, &calibration, &options, &stack, &clock});
  Window window(options);
  stack.PushWindow(&window);
  thread.Start();

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line) || line == "quit") {
      input.setEnabled(false);
      application.quit();
      return;
    }
    if (line == "options") Say("options " + Describe(options.Snapshot()));
  });
  const int code = application.exec();
  thread.Shutdown(nullptr);
  stack.PopWindowStack();
  return code;
}

int Client(int argc, char** argv) {
  const std::string what = argc > 2 ? argv[2] : "";
  auto number = [&](int i) { return argc > i ? std::atoi(argv[i]) : 0; };
  ClickingOptions clicking{};
  ToolbarOptions toolbar{};
  if (!GetClickingOptions(&clicking) || !GetToolbarOptions(&toolbar)) return 3;
  bool written = false;
  if (what == "method") {
    clicking.Click_Method = number(3);
    written = SetClickingOptions(clicking);
  } else if (what == "buttons") {
    written = SetToolbarOptions(number(3), number(4), toolbar.Toolbar_ImageDisplayType);
  } else if (what == "display") {
    written =
        SetToolbarOptions(toolbar.Toolbar_ButtonSizeX, toolbar.Toolbar_ButtonSizeY, number(3));
  }
  Say(written ? "done" : "failed");
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "client") return Client(argc, argv);
  return Tracker(argc, argv);
}
