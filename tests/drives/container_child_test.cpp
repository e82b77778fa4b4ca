// The child process that decodes containers: whatever the decoder does to
// it (crash, hang, lie about its answer, claim too much), the caller gets
// no disk, in bounded time, and goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/drives/container_child.h"

namespace {

constexpr DecodeLimits Limits{1000, 500};

bool Send(int fd, std::uint64_t announced, std::size_t sent) {
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(announced >> (8 * i));
  std::vector<std::uint8_t> bytes(sent, 0x5A);
  return ::write(fd, length, 8) == 8 &&
         (sent == 0 || ::write(fd, bytes.data(), sent) == static_cast<ssize_t>(sent));
}

TEST(ContainerChild, AnAnswerOfTheAnnouncedLengthComesBack) {
  const auto answer = RunInChild([](int fd) { return Send(fd, 600, 600); }, Limits);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->size(), 600u);
  EXPECT_EQ((*answer)[599], 0x5A);
}

TEST(ContainerChild, EveryMisbehaviourGivesNoDisk) {
  struct Case {
    const char* name;
    std::function<bool(int)> work;
  };
  const Case cases[] = {
      {"crash", [](int fd) { Send(fd, 600, 100); std::raise(SIGSEGV); return true; }},
      {"abort", [](int) { std::abort(); return true; }},
      {"hang before answering", [](int) { for (;;) ::pause(); return true; }},
      {"hang after answering", [](int fd) { Send(fd, 600, 600); for (;;) ::pause(); return true; }},
      {"busy loop", [](int) {
         volatile unsigned sink = 0;
         for (;;) {
           sink = sink + 1;
         }
         return true;
       }},
      {"claims more than the bound", [](int fd) { return Send(fd, 1u << 30, 2000); }},
      {"sends less than announced", [](int fd) { return Send(fd, 600, 599); }},
      {"sends more than announced", [](int fd) { return Send(fd, 600, 601); }},
      {"no length", [](int fd) { return ::write(fd, "abc", 3) == 3; }},
      {"says it failed", [](int fd) { Send(fd, 600, 600); return false; }},
      {"writes nothing", [](int) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hangs end at the time limit: the child is killed.
    EXPECT_FALSE(RunInChild(c.work, Limits).has_value());
  }
}

}  // namespace
