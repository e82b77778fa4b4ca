/*
 * Packs a few host files into an archive with an external tool and turns an archiver's text
 * listing into ListedEntry values. MakeArchive writes and stamps the files, then runs the command
 * of the format; ArchiverListing picks one of three parsers, and LZH and CAB share the one for 7z.
 * The two halves meet only in the archive on disk, since nothing is kept in memory between calls.
 * Each command goes through Run, so the deadline and the locale hold for all of them.
 */
#include "archive_fixtures.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "fixtures.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

// Every tool gets a minute; none takes a second on these few files.
// In a UTF-8 locale, so that names that are not ASCII reach the archive as
// they are.
std::string Run(const std::string& command) { return RunCommand("LC_ALL=C.UTF-8 timeout 60 " + command); }

// The stamp is set after the content is written, because writing would move the modification time
// on again; the archivers then take the time from the file.
void WriteFiles(const std::string& workDir, const std::vector<FixtureFile>& files, const std::string& stamp) {
  for (const FixtureFile& file : files) {
    const fs::path path = fs::path(workDir) / file.path;
    fs::create_directories(path.parent_path());
    WriteWholeFile(path.string(), file.content);
    Run("touch -d " + ShellQuoted(stamp) + " " + ShellQuoted(path.string()));
  }
}

// Each path brings its own leading blank, so the list can be appended to a command as it is. The
// paths stay relative to the work directory, which makes them the names inside the archive.
std::string PathList(const std::vector<FixtureFile>& files) {
  std::string list;
  for (const FixtureFile& file : files) list += " " + ShellQuoted(file.path);
  return list;
}

// zipfile writes the DOS date and time it is given, and flags names that
// are not ASCII as UTF-8.
void MakeZip(const std::string& workDir, const std::vector<FixtureFile>& files, const std::string& out) {
  // With python3 -c the arguments start at sys.argv[1], here the archive; the rest are the names.
  // z.write takes the time from the file on disk, so WriteFiles has to run first.
  std::string script =
      "import os, sys, time, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    for name in sys.argv[2:]:\n"
      "        z.write(name)\n";
  Run("sh -c " + ShellQuoted("cd " + ShellQuoted(workDir) + " && python3 -c " + ShellQuoted(script) + " " +
                             ShellQuoted(out) + PathList(files)));
}

// The inner shell is needed because Run puts timeout in front: cd is no program, and a bare &&
// would leave the archiver outside the deadline. The command is quoted as a whole here, over the
// quotes its paths already have. After the cd, a relative output path counts from workDir, not
// from the caller's directory.
std::string InWorkDir(const std::string& workDir, const std::string& command) {
  return "sh -c " + ShellQuoted("cd " + ShellQuoted(workDir) + " && " + command);
}

// "26-12-21 04:31:02" (arj's two-digit year) as "2026-12-21 04:31:02".
std::string FullYear(const std::string& arjStamp) {
  // DOS dates begin in 1980, so 80 to 99 belong to the 1900s and 00 to 79 to the 2000s: "93-04-12"
  // becomes "1993-04-12".
  const int year = std::stoi(arjStamp.substr(0, 2));
  return std::to_string(year < 80 ? 2000 + year : 1900 + year) + arjStamp.substr(2);
}

std::vector<ListedEntry> ZipListing(const std::string& archive) {
  // -T: yyyymmdd.hhmmss; the name is the rest of the line.
  std::istringstream lines(Run("unzip -Z -T " + ShellQuoted(archive)));
  std::vector<ListedEntry> listed;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string mode, version, os, size, kind, method, stamp;
    if (!(fields >> mode >> version >> os >> size >> kind >> method >> stamp)) continue;
    // Heading and totals lines may have seven words too; only an entry has a stamp such as
    // "19930412.101530" in seventh place. The test also comes before std::stoull, which would
    // throw on a word.
    if (stamp.size() != 15 || stamp[8] != '.') continue;
    std::string name;
    std::getline(fields >> std::ws, name);
    ListedEntry entry{name, std::stoull(size), "", name.ends_with("/")};
    entry.stamp = stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " + stamp.substr(9, 2) +
                  ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
    listed.push_back(entry);
  }
  return listed;
}

std::vector<ListedEntry> ArjListing(const std::string& archive) {
  // "001) path" and below it " 11 UNIX  original compressed ratio yy-mm-dd hh:mm:ss ...".
  std::istringstream lines(Run("arj v " + ShellQuoted(archive)));
  std::vector<ListedEntry> listed;
  for (std::string line; std::getline(lines, line);) {
    // The length is tested first, so the indexes are in range and the path has at least one
    // character.
    if (line.size() < 6 || line[3] != ')' || line[4] != ' ') continue;
    ListedEntry entry;
    entry.path = line.substr(5);
    std::string details;
    // Takes the details line out of the stream as well, so the outer loop goes on with the next
    // entry.
    std::getline(lines, details);
    std::istringstream fields(details);
    std::string revision, host, original, compressed, ratio, date, time;
    fields >> revision >> host >> original >> compressed >> ratio >> date >> time;
    entry.size = std::stoull(original);
    entry.stamp = FullYear(date + " " + time);
    listed.push_back(entry);
  }
  return listed;
}

std::vector<ListedEntry> SevenZipListing(const std::string& archive) {
  // Blocks of "Key = value" lines; the archive's own block comes first,
  // before the line of dashes.
  std::istringstream lines(Run("7z l -slt " + ShellQuoted(archive)));
  std::vector<ListedEntry> listed;
  bool inEntries = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("----------")) inEntries = true;
    if (!inEntries) continue;
    // A path opens a new entry and the keys below it fill in the last one. The archive's own block
    // has a path too, which is why lines before the dashes are skipped.
    if (line.starts_with("Path = ")) listed.emplace_back().path = line.substr(7);
    if (listed.empty()) continue;
    // The leading 0 turns an empty size into 0 instead of an exception; "12" is read as "012",
    // still decimal 12.
    if (line.starts_with("Size = ")) listed.back().size = std::stoull("0" + line.substr(7));
    // Nineteen characters are the date and time to the second; a fraction after them is cut off.
    if (line.starts_with("Modified = ")) listed.back().stamp = line.substr(11, 19);
    if (line == "Folder = +" || (line.starts_with("Attributes = ") && line.find('D') != std::string::npos))
      listed.back().directory = true;
  }
  return listed;
}

}  // namespace

const char* ArchiverOf(FixtureArchive format) {
  switch (format) {
    case FixtureArchive::Zip:
      return "python3";
    case FixtureArchive::Lzh:
      return "lha";
    case FixtureArchive::Arj:
      return "arj";
    case FixtureArchive::Cab:
      return "gcab";
    case FixtureArchive::SevenZip:
      return "7z";
  }
  return "";
}

bool ArchiverInstalled(FixtureArchive format) {
  const std::string tool = ArchiverOf(format);
  // Maker and lister can differ: an LZH archive is made by lha but listed by 7z, so both must be
  // there.
  const std::string lister = format == FixtureArchive::Zip ? "unzip" : format == FixtureArchive::Arj ? "arj" : "7z";
  return ToolsInstalled(tool + " " + lister);
}

void MakeArchive(FixtureArchive format, const std::string& workDir, const std::vector<FixtureFile>& files,
                 const std::string& stamp, const std::string& out) {
  WriteFiles(workDir, files, stamp);
  const std::string paths = PathList(files);
  switch (format) {
    case FixtureArchive::Zip:
      MakeZip(workDir, files, out);
      return;
    case FixtureArchive::Lzh:
      Run(InWorkDir(workDir, "lha a " + ShellQuoted(out) + paths + " > /dev/null"));
      return;
    case FixtureArchive::Arj:
      Run(InWorkDir(workDir, "arj a -y " + ShellQuoted(out) + paths + " > /dev/null"));
      return;
    case FixtureArchive::Cab:
      Run(InWorkDir(workDir, "gcab -c " + ShellQuoted(out) + paths));
      return;
    case FixtureArchive::SevenZip:
      Run(InWorkDir(workDir, "7z a " + ShellQuoted(out) + paths + " > /dev/null"));
      return;
  }
}

std::vector<ListedEntry> ArchiverListing(FixtureArchive format, const std::string& archive) {
  if (format == FixtureArchive::Zip) return ZipListing(archive);
  if (format == FixtureArchive::Arj) return ArjListing(archive);
  return SevenZipListing(archive);
}

}  // namespace calvo
