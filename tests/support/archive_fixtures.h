// Archives made at test time by the archivers themselves (Python's zipfile,
// lha, arj, gcab, 7z) from a few host files, and the archivers' own
// listings of them, which the members the program lists are checked
// against. Every tool runs under a deadline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calvo {

enum class FixtureArchive { Zip, Lzh, Arj, Cab, SevenZip };

// A file to put into an archive: its path inside it ('/' between the
// parts) and its content. All files get the time stamp the builder is
// given, "YYYY-MM-DD hh:mm:ss" in local time.
struct FixtureFile {
  std::string path;
  std::string content;
};

// The name of the tool that makes the format, and whether it is installed.
const char* ArchiverOf(FixtureArchive format);
bool ArchiverInstalled(FixtureArchive format);

// Makes the archive 'out' from the files (written first under 'workDir').
// Throws when the tool fails.
void MakeArchive(FixtureArchive format, const std::string& workDir, const std::vector<FixtureFile>& files,
                 const std::string& stamp, const std::string& out);

// One entry of an archive as its archiver lists it.
struct ListedEntry {
  std::string path;
  std::uint64_t size = 0;
  std::string stamp;  // "YYYY-MM-DD hh:mm:ss"
  bool directory = false;
};
// unzip -Z for ZIP, arj v for ARJ, 7z l -slt for the others.
std::vector<ListedEntry> ArchiverListing(FixtureArchive format, const std::string& archive);

}  // namespace calvo
