// Tests that hold for every kind of named object (section, mutex, semaphore, event): names,
// missing objects, prefixes, kinds that share a name, and wait time-outs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <thread>

#include "IpcTest.h"
#include "ThreadSleep.h"
#include "platform/Clock.h"
#include "platform/IpcName.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSemaphore.h"
#include "platform/SharedSection.h"

namespace platform::testing {
namespace {

using namespace std::chrono_literals;
using IpcObjectsTest = IpcTest;

// One kind of object, seen through the operations every kind has. `held` keeps the last object
// that create() or openExisting() opened alive.
struct Kind {
  // Label passed to SCOPED_TRACE and streamed into failure messages, so a failing expectation
  // shows which kind it came from.
  const char* name;
  // Makes the object of the given name through the kind's createOrOpen and returns only its
  // status; the object itself goes to the caller's `held`.
  std::function<OpenStatus(const std::string&)> create;
  std::function<OpenStatus(const std::string&)> openExisting;
};

// Each lambda copies `keep`, which refers to `held`, so `held` must outlive every use of the
// returned vector. Each call replaces what `held` points at, which destroys the object opened
// before. The order section, mutex, semaphore, event is relied on by the index loop below.
std::vector<Kind> allKinds(std::shared_ptr<void>& held) {
  // The status is read before the object is moved into the shared_ptr. shared_ptr<void> keeps the
  // deleter of the real type, so the object is destroyed properly when `held` is replaced.
  auto keep = [&held](auto object) {
    const OpenStatus status = object.status();
    held = std::make_shared<decltype(object)>(std::move(object));
    return status;
  };
  return {
      {"section", [=](const std::string& n) { return keep(SharedSection::createOrOpen(n, 4096)); },
       [=](const std::string& n) { return keep(SharedSection::openExisting(n, 4096)); }},
      {"mutex", [=](const std::string& n) { return keep(NamedMutex::createOrOpen(n)); },
       [=](const std::string& n) { return keep(NamedMutex::openExisting(n)); }},
      {"semaphore",
       [=](const std::string& n) { return keep(NamedSemaphore::createOrOpen(n, 0, 1)); },
       [=](const std::string& n) { return keep(NamedSemaphore::openExisting(n)); }},
      {"event",
       [=](const std::string& n) {
         return keep(NamedEvent::createOrOpen(n, EventReset::Auto, false));
       },
       [=](const std::string& n) { return keep(NamedEvent::openExisting(n)); }},
  };
}

// One `held` serves all kinds, so each call closes the previous object. "missing" is never
// created, so it must be NotFound. Both the empty name and the 300-byte name must be refused by
// create and by openExisting alike.
TEST_F(IpcObjectsTest, BadNamesAreInvalidAndMissingObjectsAreNotFound) {
  std::shared_ptr<void> held;
  const std::string tooLong(300, 'x');
  for (const Kind& kind : allKinds(held)) {
    SCOPED_TRACE(kind.name);
    EXPECT_STREQ(toString(kind.openExisting("missing")), "NotFound");
    EXPECT_STREQ(toString(kind.create("")), "InvalidName");
    EXPECT_STREQ(toString(kind.openExisting("")), "InvalidName");
    EXPECT_STREQ(toString(kind.create(tooLong)), "InvalidName");
    EXPECT_STREQ(toString(kind.openExisting(tooLong)), "InvalidName");
  }
}

// Each pass takes its own `held` and pushes it into `holders`. That keeps all four objects open at
// once, so a clash between kinds would show as a status other than Created.
TEST_F(IpcObjectsTest, ObjectsOfDifferentKindsWithOneNameAreSeparate) {
  std::vector<std::shared_ptr<void>> holders;
  for (int i = 0; i < 4; ++i) {
    std::shared_ptr<void> held;
    const Kind kind = allKinds(held)[i];
    EXPECT_STREQ(toString(kind.create("{Sondrel}-{Morvane}")), "Created") << kind.name;
    holders.push_back(held);
  }
}

// Every prefix is appended to the test's own prefix, so the names stay inside this run. `holders`
// keeps every object alive, so a later "block" that collided with an earlier one would come back
// OpenedExisting rather than Created.
TEST_F(IpcObjectsTest, RunsWithDifferentPrefixesNeverShareAnObject) {
  // Prefixes that a careless name builder would run together with the kind tag or the name.
  const char* prefixes[] = {"a_", "a_sec", "a_sec~", "a/", "a%2F", ""};
  std::vector<std::shared_ptr<void>> holders;
  std::shared_ptr<void> held;
  const std::string run = prefix();
  for (const char* prefix : prefixes) {
    setenv(kIpcPrefixVariable, (run + prefix).c_str(), 1);
    for (const Kind& kind : allKinds(held)) {
      EXPECT_STREQ(toString(kind.create("block")), "Created")
          << kind.name << " with prefix \"" << prefix << "\"";
      holders.push_back(held);
    }
  }
  // Switching back to the first prefix must find that prefix's section again. This shows the
  // objects are still there and that each one is reached under its own prefix.
  setenv(kIpcPrefixVariable, (run + prefixes[0]).c_str(), 1);
  SharedSection again = SharedSection::createOrOpen("block", 4096);
  EXPECT_EQ(again.status(), OpenStatus::OpenedExisting);
}

// The ten pairs times four kinds give 40 names. The set catches any two that coincide, for example
// {"a","b"} against {"","ab"}, or "a/b" against "a%2Fb". find('/', 1) allows only the leading
// slash.
TEST_F(IpcObjectsTest, DistinctNamesGiveDistinctSafeSharedMemoryNames) {
  const std::pair<const char*, const char*> prefixAndName[] = {
      {"", "a/b"}, {"", "a%2Fb"}, {"", "a\\b"},  {"a", "b"},  {"", "ab"},
      {"x~", "y"}, {"", "x~y"},   {"", "mtx~y"}, {"", "a b"}, {"", "a\nb"},
  };
  std::set<std::string> seen;
  for (const auto& [prefix, name] : prefixAndName) {
    setenv(kIpcPrefixVariable, prefix, 1);
    for (IpcKind kind : {IpcKind::Section, IpcKind::Mutex, IpcKind::Semaphore, IpcKind::Event}) {
      const auto full = ipcName(kind, name);
      ASSERT_TRUE(full.has_value()) << name;
      EXPECT_EQ(full->find('/', 1), std::string::npos) << *full;
      EXPECT_EQ(full->find_first_of(" \n\\"), std::string::npos) << *full;
      EXPECT_TRUE(seen.insert(*full).second) << "two objects share " << *full;
    }
  }
}

// `room` is what the limit leaves for the name itself. For example, with a limit L, a 30-byte
// prefix and uid 1000 (giving "1000~", 5 bytes), room = L − 30 − 4 − 5 = L − 39.
TEST_F(IpcObjectsTest, TheLongestNameTheSystemTakesIsAccepted) {
  const std::string tag = "mtx~";
  const std::string user = std::to_string(geteuid()) + "~";
  const std::size_t room = kMaxIpcNameBytes - prefix().size() - tag.size() - user.size();
  const std::string longest(room, 'n');
  // The full name is one byte over kMaxIpcNameBytes: the leading slash is not counted against the
  // limit. One more name byte must be refused.
  ASSERT_EQ(ipcName(IpcKind::Mutex, longest).value_or("").size(), kMaxIpcNameBytes + 1);
  EXPECT_FALSE(ipcName(IpcKind::Mutex, longest + "n").has_value());
  // The system must also take the name of exactly the limit.
  EXPECT_EQ(NamedMutex::createOrOpen(longest).status(), OpenStatus::Created);
  // An escaped byte takes three.
  EXPECT_FALSE(ipcName(IpcKind::Mutex, longest.substr(2) + "/").has_value());
}

// A wait on an object that nobody signals ends after its time-out, not much earlier, and not
// never (the bound above is loose: tests share a busy machine).
TEST_F(IpcObjectsTest, WaitsOnUnsignalledObjectsTimeOutAfterTheirTimeOut) {
  // The helper process creates and locks "held", so this process's waits on that mutex cannot be
  // granted.
  auto holder = startHelper();
  ASSERT_EQ(holder->ask("mutex held"), "Created");
  ASSERT_EQ(holder->ask("lock -1"), "Acquired");
  NamedMutex mutex = NamedMutex::createOrOpen("held");
  // The semaphore starts at 0 of 1 and both events start unset, so no wait below can succeed.
  NamedSemaphore semaphore = NamedSemaphore::createOrOpen("empty", 0, 1);
  NamedEvent autoEvent = NamedEvent::createOrOpen("auto", EventReset::Auto, false);
  NamedEvent manualEvent = NamedEvent::createOrOpen("manual", EventReset::Manual, false);
  const std::pair<const char*, std::function<WaitResult(std::chrono::milliseconds)>> waits[] = {
      {"mutex", [&](auto timeout) { return mutex.wait(timeout); }},
      {"semaphore", [&](auto timeout) { return semaphore.wait(timeout); }},
      {"auto-reset event", [&](auto timeout) { return autoEvent.wait(timeout); }},
      {"manual-reset event", [&](auto timeout) { return manualEvent.wait(timeout); }},
  };
  for (const auto& [kind, wait] : waits) {
    SCOPED_TRACE(kind);
    // A zero time-out polls and returns at once.
    EXPECT_STREQ(toString(wait(0ms)), "TimedOut");
    const double startMs = nowMs();
    EXPECT_STREQ(toString(wait(200ms)), "TimedOut");
    const double waitedMs = nowMs() - startMs;
    EXPECT_GE(waitedMs, 195.0);
    EXPECT_LT(waitedMs, 5000.0);
  }
}

// A time-out that is not forever but too long to add to the clock must still wait.
TEST_F(IpcObjectsTest, AHugeTimeOutWaitsUntilSignalled) {
  NamedEvent event = NamedEvent::createOrOpen("late", EventReset::Auto, false);
  // The id of this thread, the one that blocks in event.wait, so the setter can see when that wait
  // has reached the kernel.
  const pid_t waiter = gettid();
  std::thread setter([waiter] {
    EXPECT_TRUE(waitUntilInFutexWait(getpid(), waiter, 30s))
        << "waited 30 s for the wait to be under way";
    // The setter opens the event by name and sets it only after the wait is under way. An Acquired
    // result therefore comes from a wait that blocked and was woken.
    NamedEvent::openExisting("late").set();
  });
  // kWaitForever − 1 ms is the largest finite time-out.
  EXPECT_STREQ(toString(event.wait(kWaitForever - 1ms)), "Acquired");
  setter.join();
}

TEST_F(IpcObjectsTest, EveryProcessReadsTheSameClock) {
  auto other = startHelper();
  const std::int64_t beforeNs = nowNs();
  // The helper answers with its own nowNs as decimal text. Lying between the two local readings
  // shows that both processes count from the same origin.
  const std::int64_t otherNs = std::stoll(other->ask("now"));
  const std::int64_t afterNs = nowNs();
  EXPECT_LE(beforeNs, otherNs);
  EXPECT_LE(otherNs, afterNs);
  // The 50 ms margin covers the gap between the two reads.
  EXPECT_NEAR(nowMs(), static_cast<double>(nowNs()) / 1e6, 50.0);
}

}  // namespace
}  // namespace platform::testing
