// The child process that decodes containers: whatever the decoder does to
// it (crash, hang, lie about its answer, claim too much), the caller gets
// no disk, in bounded time, and goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fixtures.h"
#include "sandbox/child_sandbox.h"
#include "sandbox/container_child.h"

namespace calvo {

namespace {

constexpr DecodeLimits Limits{1000, 500};

bool Send(int fd, std::uint64_t announced, std::size_t sent) {
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(announced >> (8 * i));
  std::vector<std::uint8_t> bytes(sent, 0x5A);
  return ::write(fd, length, 8) == 8 && (sent == 0 || ::write(fd, bytes.data(), sent) == static_cast<ssize_t>(sent));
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
      {"crash",
       [](int fd) {
         Send(fd, 600, 100);
         std::raise(SIGSEGV);
         return true;
       }},
      {"abort",
       [](int) {
         std::abort();
         return true;
       }},
      {"hang before answering",
       [](int) {
         for (;;) ::pause();
         return true;
       }},
      {"hang after answering",
       [](int fd) {
         Send(fd, 600, 600);
         for (;;) ::pause();
         return true;
       }},
      {"busy loop",
       [](int) {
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
      {"says it failed",
       [](int fd) {
         Send(fd, 600, 600);
         return false;
       }},
      {"writes nothing", [](int) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hangs end at the time limit: the child is killed.
    EXPECT_FALSE(RunInChild(c.work, Limits).has_value());
  }
}

// The child is a sandbox: it answers through its pipe and reads the one
// file it is given, and whatever else it tries (opening another file,
// writing its file, mapping past its memory limit, starting a process) is
// refused or ends it; either way the caller gets no disk, in bounded time.
TEST(ContainerChild, TheSandboxLeavesOnlyThePipeAndItsFolder) {
  // Without Landlock a child with a folder is not run at all.
  const bool landlock = LandlockAvailable();
  const std::vector<std::uint8_t> bytes = {'d', 'i', 's', 'k'};
  const ChildFolder folder(bytes);
  ASSERT_TRUE(folder.Ready());
  const std::string disk = folder.DiskPath();
  const std::string scratch = folder.Path() + "/tmp/scratch";
  const auto opens = [](const std::string& name, int flags) {
    const int fd = ::open(name.c_str(), flags, 0600);
    return fd >= 0;
  };
  struct Case {
    const char* name;
    std::function<bool(int)> work;
    bool answers;
  };
  const Case cases[] = {
      {"no descriptor open but the pipe",
       [&](int fd) {
         for (int other = 0; other < 1024; ++other) {
           if (other != fd && ::fcntl(other, F_GETFD) != -1) return false;
         }
         return Send(fd, 600, 600);
       },
       true},
      {"reads its file", [&](int fd) { return opens(disk, O_RDONLY) && Send(fd, 600, 600); }, true},
      {"keeps a temporary file",
       [&](int fd) {
         return opens(scratch, O_RDWR | O_CREAT | O_EXCL) && ::unlink(scratch.c_str()) == 0 && Send(fd, 600, 600);
       },
       true},
      {"sees TMPDIR naming its folder",
       [&](int fd) {
         const char* tmpdir = std::getenv("TMPDIR");
         return tmpdir != nullptr && tmpdir == folder.Path() + "/tmp" && Send(fd, 600, 600);
       },
       true},
      {"opens its file for writing", [&](int fd) { return opens(disk, O_RDWR) && Send(fd, 600, 600); }, false},
      {"truncates its file", [&](int fd) { return opens(disk, O_RDONLY | O_TRUNC) && Send(fd, 600, 600); }, false},
      {"opens another file", [&](int fd) { return opens("/proc/self/status", O_RDONLY) && Send(fd, 600, 600); }, false},
      {"makes a file beside its folder",
       [&](int fd) { return opens(folder.Path() + "/made", O_RDWR | O_CREAT) && Send(fd, 600, 600); }, false},
      {"maps past its memory limit",
       [](int fd) {
         void* block = std::malloc(ChildMemoryBytes + (std::size_t{64} << 20));
         return block != nullptr && Send(fd, 600, 600);
       },
       false},
      {"starts a process", [](int fd) { return ::fork() >= 0 && Send(fd, 600, 600); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunInChild(c.work, Limits, ChildNeeds{&folder, nullptr, {}}).has_value(), landlock && c.answers);
  }
  struct stat info {};
  EXPECT_NE(::stat((folder.Path() + "/made").c_str(), &info), 0);
  EXPECT_EQ(ReadWholeFile(disk), "disk");
  if (!landlock) GTEST_SKIP() << "the kernel does not enforce Landlock: only checked that no child ran";
}

// A child that opens nothing has every open refused, Landlock or not.
TEST(ContainerChild, AChildThatOpensNothingCanOpenNothing) {
  const auto answer = RunInChild(
      [](int fd) {
        return ::open("/proc/self/status", O_RDONLY) < 0 && errno == EACCES && ::open("/dev/null", O_RDONLY) < 0 &&
               Send(fd, 600, 600);
      },
      Limits);
  EXPECT_TRUE(answer.has_value());
}

// The folder goes with what the child left in it.
TEST(ContainerChild, TheFolderIsRemovedWithWhatTheChildLeft) {
  std::string path;
  {
    const std::vector<std::uint8_t> bytes(100, 1);
    const ChildFolder folder(bytes);
    ASSERT_TRUE(folder.Ready());
    path = folder.Path();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string left = path + "/tmp/left";
    EXPECT_EQ(
        RunInChild([&](int fd) { return ::open(left.c_str(), O_WRONLY | O_CREAT, 0600) >= 0 && Send(fd, 600, 600); },
                   Limits, ChildNeeds{&folder, nullptr, {}})
            .has_value(),
        LandlockAvailable());
  }
  struct stat info {};
  EXPECT_NE(::stat(path.c_str(), &info), 0) << path;
}

}  // namespace

}  // namespace calvo
