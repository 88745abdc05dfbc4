// A second process for the platform layer's multi-process tests: opens named sections and kernel
// objects as the test asks over standard input, one command a line, and answers one line each.
//
//   section NAME SIZE | open-section NAME SIZE    -> open status (createOrOpen / openExisting)
//   write OFFSET VALUE | read OFFSET              -> "ok" | the byte's value
//   mutex NAME | lock TIMEOUT_MS | unlock         -> open status | wait result | "true"/"false"
//   event NAME auto|manual | set | wait-event TIMEOUT_MS
//   semaphore NAME INITIAL MAXIMUM | wait-sem TIMEOUT_MS | release-sem COUNT
//   now                                           -> platform::nowNs()
//   instance-lock NAME                            -> the instance lock's status (held until exit)
//   file-lock PATH                                -> a file lock's status, taken without waiting
//                                                    (held until exit or the next file-lock)
//   churn NAME COUNTER_FILE ITERATIONS             -> "ok" | "overlap"
//     opens and closes the section ITERATIONS times; while holding it, takes a flag in it and
//     counts itself in a plain shared file: two processes counted at once means two of them
//     held different sections (or one was started afresh under the other) under one name.
// A time-out of -1 means forever. The helper ends at end of input or on "exit".
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "IpcResultNames.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/InstanceLock.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSemaphore.h"
#include "platform/SharedSection.h"

namespace {

using platform::OpenStatus;
using platform::WaitResult;

using platform::testing::toString;

std::chrono::milliseconds timeoutFrom(long long timeoutMs) {
  return timeoutMs < 0 ? platform::kWaitForever : std::chrono::milliseconds(timeoutMs);
}

std::string churn(const std::string& name, const std::string& counterFile, int iterations) {
  const int fd = open(counterFile.c_str(), O_RDWR);
  if (fd < 0) return "no counter file";
  void* counterMemory = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (counterMemory == MAP_FAILED) return "no counter file";
  auto* inside = static_cast<std::atomic<int>*>(counterMemory);
  std::string result = "ok";
  for (int i = 0; i < iterations && result == "ok"; ++i) {
    auto section = platform::SharedSection::createOrOpen(name, 4096);
    if (!section.isValid()) {
      result = std::string("open failed: ") + toString(section.status());
      break;
    }
    auto* flag = reinterpret_cast<std::atomic<int>*>(section.data());
    int expected = 0;
    while (!flag->compare_exchange_weak(expected, 1)) {
      expected = 0;
      std::this_thread::yield();
    }
    if (inside->fetch_add(1) != 0) result = "overlap";
    inside->fetch_sub(1);
    flag->store(0);
  }
  munmap(counterMemory, 4096);
  return result;
}

}  // namespace

int main() {
  platform::SharedSection section;
  platform::NamedMutex mutex;
  platform::NamedEvent event;
  platform::NamedSemaphore semaphore;
  platform::InstanceLock instanceLock;
  platform::FileLock fileLock;

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string answer = "unknown command";
    if (command == "section" || command == "open-section") {
      std::string name;
      std::size_t sizeBytes = 0;
      in >> name >> sizeBytes;
      section = command == "section" ? platform::SharedSection::createOrOpen(name, sizeBytes)
                                     : platform::SharedSection::openExisting(name, sizeBytes);
      answer = toString(section.status());
    } else if (command == "write") {
      std::size_t offset = 0;
      int value = 0;
      in >> offset >> value;
      section.data()[offset] = static_cast<std::byte>(value);
      answer = "ok";
    } else if (command == "read") {
      std::size_t offset = 0;
      in >> offset;
      answer = std::to_string(static_cast<int>(section.data()[offset]));
    } else if (command == "mutex") {
      std::string name;
      in >> name;
      mutex = platform::NamedMutex::createOrOpen(name);
      answer = toString(mutex.status());
    } else if (command == "lock") {
      long long timeoutMs = 0;
      in >> timeoutMs;
      answer = toString(mutex.wait(timeoutFrom(timeoutMs)));
    } else if (command == "unlock") {
      answer = mutex.release() ? "true" : "false";
    } else if (command == "event") {
      std::string name;
      std::string reset;
      in >> name >> reset;
      event = platform::NamedEvent::createOrOpen(
          name, reset == "manual" ? platform::EventReset::Manual : platform::EventReset::Auto,
          false);
      answer = toString(event.status());
    } else if (command == "set") {
      answer = event.set() ? "true" : "false";
    } else if (command == "wait-event") {
      long long timeoutMs = 0;
      in >> timeoutMs;
      answer = toString(event.wait(timeoutFrom(timeoutMs)));
    } else if (command == "semaphore") {
      std::string name;
      int initial = 0;
      int maximum = 0;
      in >> name >> initial >> maximum;
      semaphore = platform::NamedSemaphore::createOrOpen(name, initial, maximum);
      answer = toString(semaphore.status());
    } else if (command == "wait-sem") {
      long long timeoutMs = 0;
      in >> timeoutMs;
      answer = toString(semaphore.wait(timeoutFrom(timeoutMs)));
    } else if (command == "release-sem") {
      int count = 0;
      in >> count;
      answer = semaphore.release(count) ? "true" : "false";
    } else if (command == "now") {
      answer = std::to_string(platform::nowNs());
    } else if (command == "instance-lock") {
      std::string name;
      in >> name;
      instanceLock = platform::InstanceLock::acquire(name);
      answer = toString(instanceLock.status());
    } else if (command == "file-lock") {
      std::string path;
      in >> path;
      fileLock = platform::FileLock::tryAcquire(path);
      answer = toString(fileLock.status());
    } else if (command == "churn") {
      std::string name;
      std::string counterFile;
      int iterations = 0;
      in >> name >> counterFile >> iterations;
      answer = churn(name, counterFile, iterations);
    } else if (command == "exit") {
      return 0;
    }
    std::cout << answer << std::endl;
  }
  return 0;
}
