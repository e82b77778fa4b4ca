// cairo (with FreeType), libdsk, zlib, libarchive and SQLite are opened by
// the command that needs them, never by the loader at start-up: the program does not link
// them, each is loaded only when a PDF, a container or a gzip is met (libdsk
// and libarchive only in the sandboxed child that decodes), and a missing
// one is named, with its package, where it is needed.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "fixtures.h"

namespace calvo {

namespace {

// The optional libraries by the start of their file names.
constexpr const char* Optional[] = {"libcairo",   "libfreetype", "libdsk",   "libz.",
                                    "libarchive", "libsqlite3",  "libcrypto"};

struct Ran {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs a shell command with a deadline of a minute.
Ran RunShell(const std::string& command) {
  FILE* pipe = ::popen(("timeout 60 sh -c " + ShellQuoted(command) + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {};
  Ran ran;
  std::array<char, 4096> buffer{};
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) ran.output.append(buffer.data(), got);
  const int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string Program() { return ShellQuoted(CALVODIR_BINARY); }

std::string SampleGzip() { return std::string(CALVODIR_SOURCE_DIR) + "/tools/samples/SAMPLE-A.IMG.gz"; }

// A catalogue of one disk of nine files (the sample disk), made by the
// program in 'folder'.
void MakeCatalogue(const std::string& folder) {
  const Ran added =
      RunShell("cd " + ShellQuoted(folder) + " && " + Program() + " --add CAT " + ShellQuoted(SampleGzip()));
  ASSERT_EQ(added.status, 0) << added.output;
}

// The optional libraries the loader mapped while the command ran, by the
// loader's own account (LD_DEBUG=files, one file a process).
std::vector<std::string> OptionalLibrariesLoaded(const std::string& folder, const std::string& arguments) {
  const std::string log = folder + "/ld";
  RunShell("cd " + ShellQuoted(folder) + " && LD_DEBUG=files LD_DEBUG_OUTPUT=" + ShellQuoted(log) + " " + Program() +
           " " + arguments + " </dev/null >/dev/null");
  std::string trace;
  if (DIR* entries = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(entries)) {
      const std::string name = entry->d_name;
      if (name.rfind("ld.", 0) == 0) {
        trace += ReadWholeFile(folder + "/" + name);
        std::remove((folder + "/" + name).c_str());
      }
    }
    ::closedir(entries);
  }
  std::vector<std::string> loaded;
  for (const char* library : Optional)
    if (trace.find(std::string("file=") + library) != std::string::npos ||
        trace.find(std::string("/") + library) != std::string::npos)
      loaded.push_back(library);
  return loaded;
}

TEST(OptionalLibraries, TheProgramDoesNotLinkThem) {
  const Ran dynamic = RunShell("readelf -d " + Program());
  ASSERT_EQ(dynamic.status, 0) << dynamic.output;
  std::vector<std::string> needed;
  const std::regex entry(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (std::sregex_iterator it(dynamic.output.begin(), dynamic.output.end(), entry), end; it != end; ++it)
    needed.push_back((*it)[1]);
  ASSERT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end()) << dynamic.output;
  // Nor through another library: everything the loader maps at start-up.
  const Ran startup = RunShell("ldd " + Program());
  ASSERT_EQ(startup.status, 0) << startup.output;
  for (const char* library :
       {"libcairo", "libfreetype", "libdsk", "libz.", "libarchive", "libsqlite3", "libX11", "libfontconfig"}) {
    for (const std::string& name : needed) EXPECT_NE(name.rfind(library, 0), 0u) << name;
    EXPECT_EQ(startup.output.find(std::string("\t") + library), std::string::npos)
        << library << " is loaded at start-up:\n"
        << startup.output;
  }
}

TEST(OptionalLibraries, EachIsLoadedOnlyByTheCommandThatNeedsIt) {
  TempDir dir;
  MakeCatalogue(dir.Path());
  WriteWholeFile(dir.Path() + "/PRINTER.PRN", "A LISTING\r\n\f");
  WriteWholeFile(dir.Path() + "/NOT.IMD", "IMD 1.18: 01/01/2000 00:00:00\r\nno tracks\x1a");
  struct Case {
    std::string arguments;
    std::vector<std::string> loaded;
  } cases[] = {
      {"--version", {}},
      {"CAT F README", {}},
      {"CAT D SAMPLE", {}},
      {"--export CAT", {}},
      {"--duplicates CAT", {}},
      {"--export CAT --format sqlite CAT.db", {"libsqlite3"}},
      // cairo brings zlib along itself, for PNG.
      {"--pdf PRINTER.PRN out.pdf", {"libcairo", "libfreetype", "libz."}},
      {"--add CAT " + ShellQuoted(SampleGzip()) + " --dry-run", {"libz."}},
      // libdsk is opened by the sandboxed child that decodes the container,
      // never by the program (the child's loader logs nowhere: it has no
      // descriptor but its pipe); the next test shows the child asking.
      {"--add CAT NOT.IMD --dry-run", {}},
      // Saved, a disk is hashed: CRC-32 by zlib, MD5 and SHA-1 by libcrypto.
      {"--add NEW " + ShellQuoted(SampleGzip()), {"libz.", "libcrypto"}},
      {"--add NEWER " + ShellQuoted(SampleGzip()) + " --no-hashes", {"libz."}},
  };
  for (const Case& c : cases) EXPECT_EQ(OptionalLibrariesLoaded(dir.Path(), c.arguments), c.loaded) << c.arguments;
}

TEST(OptionalLibraries, AMissingOneIsNamedWithItsPackageWhereItIsNeeded) {
  TempDir dir;
  MakeCatalogue(dir.Path());
  WriteWholeFile(dir.Path() + "/PRINTER.PRN", "A LISTING\r\n\f");
  WriteWholeFile(dir.Path() + "/NOT.IMD", "IMD 1.18: 01/01/2000 00:00:00\r\nno tracks\x1a");
  const std::string absent = "libcalvodir-absent.so.9";
  const std::string gzip = ShellQuoted(SampleGzip());
  struct Case {
    std::string variable;
    std::string arguments;
    int status;
    std::string said;
  } cases[] = {
      {"CALVODIR_SONAME_SQLITE", "--export CAT --format sqlite CAT.db", 2,
       "calvodir: an SQLite database needs SQLite: " + absent +
           ": cannot open shared object file: No such file or directory; install the Debian "
           "package libsqlite3-0\n"},
      {"CALVODIR_SONAME_CAIRO", "--pdf PRINTER.PRN out.pdf", 2,
       "calvodir: --pdf needs cairo and FreeType: " + absent +
           ": cannot open shared object file: No such file or directory; install the Debian "
           "package libcairo2\n"},
      {"CALVODIR_SONAME_FREETYPE", "--pdf PRINTER.PRN out.pdf", 2,
       "calvodir: --pdf needs cairo and FreeType: " + absent +
           ": cannot open shared object file: No such file or directory; install the Debian "
           "package libfreetype6\n"},
      {"CALVODIR_SONAME_ZLIB", "--add CAT " + gzip + " --dry-run", 1,
       "skipped " + SampleGzip() + ": no readable disk (" + absent +
           ": cannot open shared object file: No such file or directory; install the Debian "
           "package zlib1g)\n"},
      {"CALVODIR_SONAME_LIBDSK", "--add CAT NOT.IMD --dry-run", 1,
       "skipped NOT.IMD: no readable disk (" + absent +
           ": cannot open shared object file: No such file or directory; install the Debian "
           "package libdsk4)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    const Ran ran = RunShell("cd " + ShellQuoted(dir.Path()) + " && " + c.variable + "=" + absent + " " + Program() +
                             " " + c.arguments);
    EXPECT_EQ(ran.status, c.status) << c.variable;
    EXPECT_EQ(ran.output, c.said) << c.variable;
  }
  EXPECT_FALSE(Exists(dir.Path() + "/out.pdf"));
  EXPECT_FALSE(Exists(dir.Path() + "/CAT.db"));
  // The libraries there, the same commands work or say no more than before.
  EXPECT_EQ(RunShell("cd " + ShellQuoted(dir.Path()) + " && " + Program() + " --pdf PRINTER.PRN out.pdf").status, 0);
  EXPECT_EQ(RunShell("cd " + ShellQuoted(dir.Path()) + " && " + Program() + " --add CAT NOT.IMD --dry-run").output,
            "skipped NOT.IMD: no readable disk (no DOS file system on the decoded disk)\n");
}

}  // namespace

}  // namespace calvo
