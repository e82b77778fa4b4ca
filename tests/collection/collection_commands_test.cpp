// --add hashing into the sidecar, --identify, --verify and --note as the
// shell runs them, over a shelf of images made here: a catalogue without
// the sidecar works as before and gets one as disks are added; a disk the
// lists hold is identified (title, set, bad dump), one they do not hold
// says what it is; --verify finds an image changed since it was
// catalogued; notes are shown and searched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog_sums.h"
#include "media/data_digests.h"
#include "support/child_process.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"

namespace calvo {

namespace {

// Runs the real program as a child process with dir as its working folder, so a bare catalogue
// name such as CAT means files in the test's own temporary folder. The arguments are taken by
// value because the program's path has to be put in front of them.
ChildRun Calvodir(const std::string& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), CALVODIR_BINARY);
  ChildOptions options;
  options.directory = dir;
  // The folder named here is never made, so hash lists installed on the machine running the tests
  // cannot change a result. A test that wants lists passes their paths itself.
  options.environment = {"CALVODIR_HASH_LISTS=" + dir + "/no-such-folder"};
  return RunChild(arguments, options);
}

// Hashes the file as it lies on disk, without unpacking anything, so it gives the value a list
// would hold for a raw image. The span points into bytes, which has to outlive the call to
// DigestsOf.
std::string Sha1Of(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  return DigestsOf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())).sha1;
}

std::string CrcOf(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  return DigestsOf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())).crc32;
}

// Each test gets its own folder and its own copies of three images under shelf/. Tests may change,
// pack or remove those copies; the images behind one, two and three stay as built, so their hashes
// can still be taken afterwards.
class Shelf : public ::testing::Test {
 protected:
  void SetUp() override {
    // The other two images get no label, so the tests expect names taken from their file names,
    // TWO and THREE, or from a list's title.
    one.SetLabel("QUEST2");
    one.AddFile("GAME.EXE", std::string(3000, 'g'));
    one.MakeDirectory("GAMES");
    one.MakeDirectory("GAMES\\DOOM");
    one.AddFile("GAMES\\DOOM\\DOOM.WAD", std::string(7000, 'w'));
    two.AddFile("OTHER.TXT", "another disk");
    three.AddFile("THIRD.TXT", "a disk no list holds");
    // copy_file does not make the folder it copies into, so this comes before the loop.
    std::filesystem::create_directory(dir.Path() + "/shelf");
    // Spelling out std::pair once fixes the element type for the whole list, with the name as a
    // const char*, so names of different lengths fit.
    for (const auto& [image, name] : {std::pair{&one, "one.img"}, {&two, "two.img"}, {&three, "three.img"}})
      std::filesystem::copy_file(image->Path(), dir.Path() + "/shelf/" + name);
  }
  std::string Shelved(const char* name) const { return dir.Path() + "/shelf/" + name; }

  TempDir dir;
  // 360 KB is 360 * 1024 = 368640 bytes, the size the lists written below must give for an entry
  // to match.
  FatImage one{"-F 12", 360}, two{"-F 12", 360}, three{"-F 12", 360};
};

TEST_F(Shelf, ACatalogueWithoutTheSidecarGetsOneAsDisksAreAdded) {
  ChildRun added = Calvodir(dir.Path(), {"--add", "CAT", Shelved("one.img"), "--no-hashes"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/CAT.SUM"));
  // Read as before: the sidecar's columns are there, empty.
  const ChildRun before = Calvodir(dir.Path(), {"--export", "CAT"});
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_NE(before.out.find("GAME.EXE,3000,"), std::string::npos) << before.out;
  // The run of commas up to the line end is the row's empty trailing columns; the export ends its
  // rows with CR LF.
  EXPECT_NE(before.out.find(",,,,,,,,,,,,,,,,,,,,,,\r\n"), std::string::npos) << before.out;
  added = Calvodir(dir.Path(), {"--add", "CAT", Shelved("two.img")});
  ASSERT_EQ(added.status, 0) << added.err;
  const CatalogSums sums = ReadSumsText(ReadWholeFile(dir.Path() + "/CAT.SUM"));
  // Adding a second disk hashes that disk alone: disk 1, added with --no-hashes, stays without an
  // entry.
  EXPECT_FALSE(sums.disks.contains(1));
  // An ASSERT, because at(2) on the next line would throw if the entry were absent.
  ASSERT_TRUE(sums.disks.contains(2));
  EXPECT_EQ(sums.disks.at(2).raw.sha1, Sha1Of(Shelved("two.img")));
  // The path of a file in a sub-folder is what the walk found it in.
  added = Calvodir(dir.Path(), {"--add", "DEEP", Shelved("one.img")});
  ASSERT_EQ(added.status, 0) << added.err;
  const ChildRun found = Calvodir(dir.Path(), {"--find", "DEEP", "DOOM.WAD", "--format", "csv"});
  EXPECT_NE(found.out.find("\\GAMES\\DOOM\\DOOM.WAD"), std::string::npos) << found.out;
  // The CRC searched for is read back from the sidecar just written, from whichever file comes
  // first in its map, so the search has at least one file to match.
  const ChildRun byCrc =
      Calvodir(dir.Path(), {"--find", "DEEP", "*", "--crc",
                            ReadSumsText(ReadWholeFile(dir.Path() + "/DEEP.SUM")).files.begin()->second.crc32});
  EXPECT_EQ(byCrc.status, 0) << byCrc.err;
}

TEST_F(Shelf, DisksAreIdentifiedAgainstADatAndASoftwareList) {
  // A gzip of the second disk: the raw image inside is what the lists name.
  const std::string gzipped = dir.Path() + "/shelf/two.img.gz";
  ASSERT_EQ(std::system(("gzip -c " + Shelved("two.img") + " > " + gzipped).c_str()), 0);
  // gzip -c leaves its input in place, so the raw copy is removed here and the second disk can be
  // read from the packed file alone.
  std::filesystem::remove(Shelved("two.img"));
  const ChildRun added = Calvodir(dir.Path(), {"--add", "CAT", Shelved("one.img"), gzipped, Shelved("three.img")});
  ASSERT_EQ(added.status, 0) << added.err;
  const std::string dat = dir.Path() + "/games.dat";
  // The stream is a temporary, closed at the end of this statement, so the list is complete on
  // disk before the child process reads it. The hashes are computed from the images rather than
  // written as constants, so the entry matches whatever bytes the builder produced.
  std::ofstream(dat) << "<?xml version=\"1.0\"?>\n<datafile><header><name>PC Games (TOSEC)</name></header>\n"
                        "<game name=\"Quest II (1991)(Sierra)(Disk 2 of 3)\"><description>Quest II (1991)(Sierra)"
                        "(Disk 2 of 3)</description><year>1991</year><manufacturer>Sierra</manufacturer>\n"
                        "<rom name=\"q2.img\" size=\"368640\" crc=\""
                     << CrcOf(Shelved("one.img")) << "\" sha1=\"" << Sha1Of(Shelved("one.img"))
                     << "\"/></game></datafile>\n";
  // Only a CRC for the second disk, marked a bad dump.
  const std::string list = dir.Path() + "/ibm5150.xml";
  std::ofstream(list) << "<softwarelist name=\"ibm5150\"><software name=\"other\"><description>Other Disk"
                         "</description><year>1984</year><publisher>Acme</publisher>"
                         "<part name=\"flop1\"><dataarea name=\"flop\" size=\"368640\"><rom name=\"o.img\" "
                         "size=\"368640\" crc=\""
                      << CrcOf(two.Path()) << "\" status=\"baddump\"/></dataarea></part></software></softwarelist>\n";
  ChildRun identified = Calvodir(dir.Path(), {"--identify", "CAT", dat, list});
  // Two disks match and the third does not, and that run is expected to end with 1.
  EXPECT_EQ(identified.status, 1) << identified.err;
  // The place in the set comes from "(Disk 2 of 3)" in the title, and the list's name in the last
  // brackets from the DAT's header.
  EXPECT_NE(identified.out.find("00001  QUEST2  Quest II (1991)(Sierra)(Disk 2 of 3), 1991, Sierra, disk 2 of 3, "
                                "good dump (PC Games (TOSEC))"),
            std::string::npos)
      << identified.out;
  EXPECT_NE(identified.out.find("Other Disk, 1984, Acme, bad dump (ibm5150)"), std::string::npos) << identified.out;
  EXPECT_NE(identified.out.find("00003  THREE  in no list: 368640 bytes, crc32 " + CrcOf(three.Path())),
            std::string::npos)
      << identified.out;
  // The match is kept, and shown by --export.
  const ChildRun exported = Calvodir(dir.Path(), {"--export", "CAT", "--format", "json"});
  EXPECT_NE(exported.out.find("\"match\":{\"title\":\"Quest II (1991)(Sierra)(Disk 2 of 3)\""), std::string::npos)
      << exported.out;
  // Without lists, the package that installs them is named.
  identified = Calvodir(dir.Path(), {"--identify", "CAT"});
  // Calvodir points the program at a folder that does not exist, so no list is found; this ends
  // with 2, apart from the 1 of a disk left unmatched.
  EXPECT_EQ(identified.status, 2);
  EXPECT_NE(identified.err.find("mame-data"), std::string::npos) << identified.err;
}

TEST_F(Shelf, AddIdentifyFillsWhatTheLabelDidNotGive) {
  const std::string dat = dir.Path() + "/games.dat";
  // This DAT has no header, so the list goes by its file name, the "(games)" expected below. The
  // entry for the third image has a CRC and a size but no SHA-1, and the second image has no
  // entry.
  std::ofstream(dat) << "<datafile><game name=\"q\"><description>Quest II (1991)(Sierra)(Disk 2 of 3)</description>"
                        "<rom name=\"q2.img\" size=\"368640\" crc=\""
                     << CrcOf(Shelved("one.img")) << "\" sha1=\"" << Sha1Of(Shelved("one.img"))
                     << "\"/></game><game name=\"t\"><description>Third Of All"
                        "</description><rom name=\"t.img\" size=\"368640\" crc=\""
                     << CrcOf(Shelved("three.img")) << "\"/></game></datafile>\n";
  const std::vector<std::string> add{"--add",   "CAT", Shelved("one.img"), Shelved("two.img"), Shelved("three.img"),
                                     "--lists", dat};
  ChildRun added = Calvodir(dir.Path(), add);
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_NE(added.out.find("identified " + Shelved("one.img") + " as Quest II (1991)(Sierra)(Disk 2 of 3) (games)"),
            std::string::npos)
      << added.out;
  const ChildRun exported = Calvodir(dir.Path(), {"--export", "CAT"});
  // The label stays the name; an unlabelled disk takes the title.
  EXPECT_NE(exported.out.find("1,QUEST2,Quest II (1991)(Sierra)(Disk 2 of 3),5 1/4 DD"), std::string::npos)
      << exported.out;
  // The set columns, 2 and 3, stand just before the first file's name.
  EXPECT_NE(exported.out.find(",2,3,GAME.EXE,"), std::string::npos) << exported.out;
  // With neither a label nor a match, both the name and the title come from the file name.
  EXPECT_NE(exported.out.find("2,TWO,TWO.IMG,"), std::string::npos) << exported.out;
  EXPECT_NE(exported.out.find("3,THIRD OF ALL,Third Of All,"), std::string::npos) << exported.out;
  // Run again, with or without the lists, nothing is added twice.
  added = Calvodir(dir.Path(), add);
  // Every image is skipped as already catalogued, so the status is 1.
  EXPECT_EQ(added.status, 1) << added.out;
  EXPECT_EQ(added.out.find("identified"), std::string::npos) << added.out;
  EXPECT_EQ(Calvodir(dir.Path(), {"--add", "CAT", Shelved("one.img")}).status, 1);
}

TEST_F(Shelf, VerifyFindsAChangedImageAndAMissingOne) {
  ASSERT_EQ(Calvodir(dir.Path(), {"--add", "CAT", Shelved("one.img"), Shelved("two.img"), Shelved("three.img")}).status,
            0);
  ChildRun verified = Calvodir(dir.Path(), {"--verify", "CAT", dir.Path() + "/shelf"});
  EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
  EXPECT_NE(verified.out.find("3 unchanged, 0 changed, 0 missing"), std::string::npos) << verified.out;
  // One byte of a file of the second image changed, the third gone.
  std::string bytes = ReadWholeFile(Shelved("two.img"));
  // The file's text lies unpacked in the image, so it can be found there. Changing 'a' to 'A'
  // keeps the image's size, which leaves the hashes to show the difference.
  const std::size_t at = bytes.find("another disk");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'A';
  WriteWholeFile(Shelved("two.img"), bytes);
  std::filesystem::remove(Shelved("three.img"));
  verified = Calvodir(dir.Path(), {"--verify", "CAT", dir.Path() + "/shelf"});
  EXPECT_EQ(verified.status, 1);
  EXPECT_NE(verified.out.find("00001  QUEST2  unchanged"), std::string::npos) << verified.out;
  EXPECT_NE(verified.out.find("00002  TWO  CHANGED: " + Shelved("two.img")), std::string::npos) << verified.out;
  EXPECT_NE(verified.out.find("00003  THREE  MISSING"), std::string::npos) << verified.out;
  // A catalogue made without hashes gets them from the images.
  ASSERT_EQ(Calvodir(dir.Path(), {"--add", "OLD", Shelved("one.img"), "--no-hashes"}).status, 0);
  verified = Calvodir(dir.Path(), {"--verify", "OLD", dir.Path() + "/shelf", "--update"});
  EXPECT_NE(verified.out.find("hashes filled from " + Shelved("one.img")), std::string::npos) << verified.out;
  // OLD had no hashes before, so an entry for disk 1 has to come from --update; without one, at(1)
  // throws and the test fails.
  EXPECT_EQ(ReadSumsText(ReadWholeFile(dir.Path() + "/OLD.SUM")).disks.at(1).raw.sha1, Sha1Of(Shelved("one.img")));
}

TEST_F(Shelf, NotesAreKeptShownAndSearched) {
  ASSERT_EQ(Calvodir(dir.Path(), {"--add", "CAT", Shelved("one.img"), Shelved("two.img")}).status, 0);
  ChildRun noted = Calvodir(dir.Path(), {"--note", "CAT", "2", "--box", "3", "--shelf", "B", "--text", "blue sleeve"});
  ASSERT_EQ(noted.status, 0) << noted.err;
  EXPECT_EQ(noted.out, "00002  box 3, shelf B, blue sleeve\n");
  // A later note changes the fields it gives; the others stay.
  noted = Calvodir(dir.Path(), {"--note", "CAT", "2", "--shelf", "C"});
  EXPECT_EQ(noted.out, "00002  box 3, shelf C, blue sleeve\n");
  // The catalogue holds disks 1 and 2, so a note for disk 7 is refused with 2.
  EXPECT_EQ(Calvodir(dir.Path(), {"--note", "CAT", "7", "--box", "1"}).status, 2);
  // With --find, --note filters by the note's text. SLEEVE finds "blue sleeve", so case does not
  // matter.
  const ChildRun found = Calvodir(dir.Path(), {"--find", "CAT", "*", "--note", "SLEEVE"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_NE(found.out.find("OTHER.TXT"), std::string::npos) << found.out;
  EXPECT_NE(found.out.find("[box 3, shelf C]"), std::string::npos) << found.out;
  // The pattern * would take in the files of disk 1 too; they are absent because that disk has no
  // note.
  EXPECT_EQ(found.out.find("GAME.EXE"), std::string::npos) << found.out;
  const ChildRun exported = Calvodir(dir.Path(), {"--export", "CAT"});
  // Box 3 and shelf C, then three empty columns, then the text.
  EXPECT_NE(exported.out.find(",3,C,,,,blue sleeve,"), std::string::npos) << exported.out;
}

}  // namespace

}  // namespace calvo
