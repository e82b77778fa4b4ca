// What the README and the manual page say about each command, read against
// the program: every row names the words of both (as they stand there,
// line breaks and the manual's markup aside) and runs the real binary to
// show them true. A reworded statement that no row finds fails here, and
// so does a program that stops doing what the words say.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "catalog/records.h"
#include "child_process.h"
#include "fat_image_builder.h"
#include "fixtures.h"

namespace calvo {

namespace {

// Text as read: markdown's backquotes and the manual's macros, escapes and
// line breaks taken out, blanks run together.
std::string Plain(std::string text, bool manual) {
  if (manual) {
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    // The accent is lost here, so a row quotes the manual with the bare letter: \('e matches \('E
    // is looked up as "e matches E".
    text = std::regex_replace(text, std::regex(R"(\\\('([A-Za-z]))"), "$1");  // \('e: e with its accent
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\&)"), "");
    // This must run while the line breaks are still in place, because a macro is recognised only
    // at the start of a line. The break before it is kept as $1, so the words on either side stay
    // apart: a line ".B calvodir" becomes "calvodir" on its own line.
    text = std::regex_replace(text, std::regex(R"((^|\n)\.(B|I|BR|BI|RB|IR|IP|TP|PP)( |\n))"), "$1");
    text = std::regex_replace(text, std::regex("\""), "");
  } else {
    text = std::regex_replace(text, std::regex("`"), "");
  }
  // Last, so that a sentence broken over several source lines becomes one run of words and a plain
  // substring search can find it. Blanks at either end shrink to one but are not trimmed.
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

const std::string& Readme() {
  // A function's static is built at the first call, so the file is read and put through the
  // regexes once, however many rows ask for it.
  static const std::string text = Plain(ReadWholeFile(std::string(CALVODIR_SOURCE_DIR) + "/README.md"), false);
  return text;
}
const std::string& Manual() {
  static const std::string text = Plain(ReadWholeFile(std::string(CALVODIR_SOURCE_DIR) + "/doc/calvodir.1.in"), true);
  return text;
}

// The program in 'folder', standard input empty.
ChildRun Calvodir(const std::string& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{CALVODIR_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ChildOptions options;
  // Catalogue names in the rows, such as CAT, are relative, so the files CAT.DSK and CAT.FIL are
  // looked for and made in this folder.
  options.directory = folder;
  options.deadlineMs = 60000;
  return RunChild(argv, options);
}

// A shelf with one unlabelled image, "work.img", holding README.TXT and
// ÉTUDE.TXT (code page 437 0x90, put into its directory entry by hand).
class Shelf {
 public:
  Shelf() : image_("-F 12", 360) {
    image_.AddFile("README.TXT", "read me");
    image_.AddFile("ETUDE.TXT", "etude");
    std::vector<std::uint8_t> bytes = image_.Bytes();
    // A FAT directory entry keeps the name as eight characters padded with blanks, then the
    // extension, with no dot. The file's contents, "etude", are in lower case and cannot be
    // mistaken for it.
    const std::string entry = "ETUDE   TXT";
    auto at = std::search(bytes.begin(), bytes.end(), entry.begin(), entry.end());
    // A constructor cannot use ASSERT, which returns from its function, so a missing entry is
    // thrown instead of letting the write below go through the end iterator.
    if (at == bytes.end()) throw std::runtime_error("no ETUDE.TXT entry in the image");
    *at = 0x90;
    std::filesystem::create_directory(folder.Path() + "/shelf");
    // The patched copy is what goes to disk; image_ itself still holds the plain ETUDE.TXT. The
    // folder has to exist before this write.
    FatImage::WriteFile(Image(), bytes);
    std::filesystem::create_directory(folder.Path() + "/empty");
  }
  std::string Image() const { return folder.Path() + "/shelf/work.img"; }
  // Open to the rows, which make their catalogues here, beside "shelf" and "empty" and not inside
  // them, so adding one of those folders does not meet the catalogue's own files.
  TempDir folder;

 private:
  FatImage image_;
};

struct Statement {
  // Only a label for the failure trace; it is not run, and several rows may share one.
  const char* command;
  const char* readme;  // the README's words
  const char* manual;  // the manual's words
  // Runs the program and holds the expectations. It returns void, as ASSERT requires, and a failed
  // ASSERT leaves this row only, so the following rows still run.
  std::function<void(Shelf&)> holds;
};

const Statement Statements[] = {
    {"--add", "or else its file name without its extension",
     "the volume label as its name (else the image's file name without its extension)",
     [](Shelf& shelf) {
       ChildRun added = Calvodir(shelf.folder.Path(), {"--add", "CAT", shelf.Image()});
       EXPECT_EQ(added.status, 0) << added.err;
       // With no label to use, work.img loses its extension and becomes WORK; the two files are
       // README.TXT and the one with the patched name.
       EXPECT_EQ(added.out, "00001 WORK, 2 files: " + shelf.Image() + "\n");
     }},
    {"--add",
     "1 when some were skipped or the folders held no file at all (said on standard error, and no catalogue is made)",
     "Folders that hold no file at all are said to hold no image, on standard error, with status 1, and no catalogue "
     "is created",
     [](Shelf& shelf) {
       ChildRun none = Calvodir(shelf.folder.Path(), {"--add", "NONE", shelf.folder.Path() + "/empty"});
       EXPECT_EQ(none.status, 1);
       EXPECT_NE(none.err.find("no image"), std::string::npos) << none.err;
       EXPECT_FALSE(std::filesystem::exists(shelf.folder.Path() + "/NONE.DSK"));
     }},
    {"--add --dry-run", "would be a duplicate of disk N (planned)", "would be a duplicate of disk N (planned)",
     [](Shelf& shelf) {
       // The same image is given twice while NEW does not exist yet, so the second can only be a
       // duplicate of the first one's planned number, 00001.
       ChildRun dry = Calvodir(shelf.folder.Path(), {"--add", "--dry-run", "NEW", shelf.Image(), shelf.Image()});
       EXPECT_NE(dry.out.find(": would be a duplicate of disk 00001 (planned)\n"), std::string::npos) << dry.out;
     }},
    {"NAME D|F WORD",
     "its letters a to z are taken in upper case, so calvodir cat f readme works; other letters, such as é, are "
     "compared as typed",
     "the letters a to z taken in upper case, so calvodir cat f readme searches",
     [](Shelf& shelf) {
       ASSERT_EQ(Calvodir(shelf.folder.Path(), {"--add", "CAT", shelf.Image()}).status, 0);
       EXPECT_EQ(Calvodir(shelf.folder.Path(), {"cat", "f", "readme"}).status, 0);
       // Only "tude" is raised to upper case. The É is already the stored letter, so the word
       // matches; in the next line é stays as typed and finds nothing, hence status 1.
       EXPECT_EQ(Calvodir(shelf.folder.Path(), {"cat", "f", "\xc3\x89tude"}).status, 0);  // Étude
       EXPECT_EQ(Calvodir(shelf.folder.Path(), {"cat", "f", "\xc3\xa9tude"}).status, 1);  // étude
     }},
    {"--find", "--find compares letters case-blind through code page 437, so there é finds É",
     "Letters compare case-blind through code page 437 (e matches E)",
     [](Shelf& shelf) {
       ASSERT_EQ(Calvodir(shelf.folder.Path(), {"--add", "CAT", shelf.Image()}).status, 0);
       ChildRun found = Calvodir(shelf.folder.Path(), {"--find", "CAT", "\xc3\xa9tude.txt"});
       EXPECT_EQ(found.status, 0) << found.err;
       // The directory byte 0x90 comes out as the UTF-8 pair C3 89, so this checks the conversion
       // for output as well as the match.
       EXPECT_NE(found.out.find("\xc3\x89TUDE.TXT"), std::string::npos) << found.out;
     }},
    {"--export --format sqlite",
     "free_space, set_part and set_total are integers where the field holds digits, NULL where it is blank, and the "
     "text otherwise",
     "free_space, set_part and set_total (an integer where the field holds digits, NULL where it is blank, and its "
     "text otherwise",
     [](Shelf& shelf) {
       const std::string& folder = shelf.folder.Path();
       ASSERT_EQ(Calvodir(folder, {"--add", "CAT", shelf.Image()}).status, 0);
       // The repeated image is refused with status 1, so CAT.DSK still holds a single record when
       // it is read below.
       ASSERT_EQ(Calvodir(folder, {"--add", "CAT", shelf.Image()}).status, 1);
       // Disk 2, as a disk whose free space could not be read.
       std::string disks = ReadWholeFile(folder + "/CAT.DSK");
       // Copying a real record keeps every other field valid. Each replacement must fill its field
       // exactly, as "ERROR" does with its padding blanks, or the fields after it would shift.
       std::string second = disks.substr(0, DiskRecordLength);
       second.replace(DiskRecordOffset::DiskNo.offset, DiskRecordOffset::DiskNo.width, "00002");
       second.replace(DiskRecordOffset::FreeSpace.offset, DiskRecordOffset::FreeSpace.width, "ERROR   ");
       WriteWholeFile(folder + "/CAT.DSK", disks + second);
       ChildRun exported = Calvodir(folder, {"--export", "CAT", "--format", "sqlite", "cat.db"});
       ASSERT_EQ(exported.status, 0) << exported.err;
       auto query = [&](const std::string& sql) {
         return RunCommand("cd " + ShellQuoted(folder) + " && timeout 30 sqlite3 cat.db " + ShellQuoted(sql));
       };
       // Disk 1 has digits for its free space and gives integer; disk 2 has ERROR and gives text.
       // The set part is blank in both and gives null.
       EXPECT_EQ(query("select number, typeof(free_space), typeof(set_part) from disks order by number"),
                 "1|integer|null\n2|text|null\n");
       // The blanks that padded the field are gone from the exported text.
       EXPECT_EQ(query("select free_space from disks where number = 2"), "ERROR\n");
     }},
    {"--export",
     "Both read NAME.DSK and NAME.FIL of the current directory and never write; they exit with 0, or 2 and a message",
     "must exist in the current folder; nothing is created or changed. Exit status 0 when done, 2 for an error, with a "
     "message on standard error",
     [](Shelf& shelf) {
       const std::string& folder = shelf.folder.Path();
       ChildRun missing = Calvodir(folder, {"--export", "CAT"});
       EXPECT_EQ(missing.status, 2);
       EXPECT_NE(missing.err, "");
       // A failed export must not leave an empty catalogue behind. This has to be checked before
       // the --add below creates a real one.
       EXPECT_FALSE(std::filesystem::exists(folder + "/CAT.DSK"));
       ASSERT_EQ(Calvodir(folder, {"--add", "CAT", shelf.Image()}).status, 0);
       const std::string disks = ReadWholeFile(folder + "/CAT.DSK");
       const std::string files = ReadWholeFile(folder + "/CAT.FIL");
       for (const char* format : {"csv", "json"}) {
         ChildRun exported = Calvodir(folder, {"--export", "CAT", "--format", format});
         EXPECT_EQ(exported.status, 0) << exported.err;
         EXPECT_NE(exported.out.find("README.TXT"), std::string::npos) << exported.out;
       }
       // Compared byte for byte after both formats have run, so a write by either would show.
       EXPECT_EQ(ReadWholeFile(folder + "/CAT.DSK"), disks);
       EXPECT_EQ(ReadWholeFile(folder + "/CAT.FIL"), files);
     }},
    {"--duplicates", "lists the files found on more than one disk (same name, size, date and time)",
     "two file lines are the same file when name, size, date and time are",
     [](Shelf& shelf) {
       const std::string& folder = shelf.folder.Path();
       // The same floppy under two names: two disks, the same files.
       std::filesystem::copy_file(shelf.Image(), folder + "/shelf/copy.img");
       // Status 0 shows that neither image was skipped, although their bytes are the same;
       // --duplicates needs both disks in the catalogue.
       ASSERT_EQ(Calvodir(folder, {"--add", "CAT", folder + "/shelf"}).status, 0);
       ChildRun twice = Calvodir(folder, {"--duplicates", "CAT"});
       EXPECT_EQ(twice.status, 0) << twice.err;
       EXPECT_NE(twice.out.find("README.TXT"), std::string::npos) << twice.out;
       EXPECT_EQ(Calvodir(folder, {"--duplicates", "NONE"}).status, 2);
     }},
    {"--check", "Exit status 0 when clean, 1 when something was found, 2 on an error",
     "Nothing is written. Exit status 0 when nothing was found (notes aside), 1 when something was, 2 for an error",
     [](Shelf& shelf) {
       const std::string& folder = shelf.folder.Path();
       ASSERT_EQ(Calvodir(folder, {"--add", "CAT", shelf.Image()}).status, 0);
       EXPECT_EQ(Calvodir(folder, {"--check", "CAT"}).status, 0);
       // A torn record at the end of the file records.
       WriteWholeFile(folder + "/CAT.FIL", ReadWholeFile(folder + "/CAT.FIL") + "TORN");
       // Read again after the damage, so the comparison below shows that --check reports the torn
       // end without repairing it.
       const std::string torn = ReadWholeFile(folder + "/CAT.FIL");
       EXPECT_EQ(Calvodir(folder, {"--check", "CAT"}).status, 1);
       EXPECT_EQ(ReadWholeFile(folder + "/CAT.FIL"), torn);
       EXPECT_EQ(Calvodir(folder, {"--check", "NONE"}).status, 2);
     }},
    {"--find", "--find compares letters case-blind",
     "Exit status 0 when something was found, 1 when nothing was, 2 for an error",
     [](Shelf& shelf) {
       const std::string& folder = shelf.folder.Path();
       ASSERT_EQ(Calvodir(folder, {"--add", "CAT", shelf.Image()}).status, 0);
       EXPECT_EQ(Calvodir(folder, {"--find", "CAT", "read*"}).status, 0);
       EXPECT_EQ(Calvodir(folder, {"--find", "CAT", "nothing*"}).status, 1);
       // The pattern * would match any file, so status 2 here comes from the missing catalogue and
       // not from an empty result.
       EXPECT_EQ(Calvodir(folder, {"--find", "NONE", "*"}).status, 2);
     }},
};

TEST(DocsStatements, TheReadmeAndTheManualSayWhatTheProgramDoes) {
  for (const Statement& statement : Statements) {
    SCOPED_TRACE(statement.command);
    // The row's words go through the same Plain as the document, so both sides lose the same
    // marks. EXPECT lets the manual and the program still be tested when the README's wording has
    // changed.
    EXPECT_NE(Readme().find(Plain(statement.readme, false)), std::string::npos)
        << "the README no longer says: " << statement.readme;
    EXPECT_NE(Manual().find(Plain(statement.manual, true)), std::string::npos)
        << "the manual no longer says: " << statement.manual;
    // A new folder for each row: several rows add CAT and expect to be the first to do so, and the
    // --export row needs it to be absent at the start.
    Shelf shelf;
    statement.holds(shelf);
  }
}

}  // namespace

}  // namespace calvo
