// The hash lists as the identification reads them: a Logiqx DAT and an
// excerpt of a software list, written here by hand, give each disk image
// its release, its place in the set and its dump status; a CRC-only entry
// matches by size and CRC; a damaged list keeps what came before the fault.
#include "collection/hash_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace calvo {

namespace {

const std::string Dat = R"xml(<?xml version="1.0"?>
<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management Datafile//EN" "http://www.logiqx.com/Dats/datafile.dtd">
<datafile>
  <header><name>IBM PC Compatibles - Games - [IMG] (TOSEC)</name></header>
  <game name="Quest (1991)(Sierra)(Disk 2 of 3)">
    <description>Quest (1991)(Sierra)(Disk 2 of 3)</description>
    <year>1991</year>
    <manufacturer>Sierra</manufacturer>
    <rom name="q2.img" size="368640" crc="0A1B2C3D" md5="00112233445566778899AABBCCDDEEFF" sha1="1111111111111111111111111111111111111111"/>
  </game>
  <game name="Two Disks (1990)(Acme)">
    <description>Two Disks &amp; a Manual</description>
    <rom name="a.img" size="737280" crc="aaaaaaaa" sha1="2222222222222222222222222222222222222222"/>
    <rom name="b.img" size="737280" crc="bbbbbbbb" sha1="3333333333333333333333333333333333333333" status="baddump"/>
    <rom name="c.img" size="737280" status="nodump"/>
  </game>
  <machine name="crc-only">
    <description>Only A CRC</description>
    <rom name="x.img" size="163840" crc="CCCCCCCC"/>
  </machine>
</datafile>
)xml";

const std::string SoftwareList = R"xml(<?xml version="1.0"?>
<!DOCTYPE softwarelist SYSTEM "softwarelist.dtd">
<softwarelist name="ibm5150" description="IBM PC/XT 5.25&quot; floppies">
  <software name="adv" supported="no">
    <description>Adventure &lt;Deluxe&gt;</description>
    <year>1983</year>
    <publisher>Microsoft</publisher>
    <part name="flop1" interface="floppy_5_25">
      <feature name="part_id" value="Program disk"/>
      <dataarea name="flop" size="163840">
        <rom name="adv1.img" size="163840" crc="dddddddd" sha1="4444444444444444444444444444444444444444"/>
      </dataarea>
    </part>
    <part name="flop2" interface="floppy_5_25">
      <dataarea name="flop" size="163840">
        <rom name="adv2.td0" size="20480" crc="eeeeeeee" sha1="5555555555555555555555555555555555555555" status="baddump"/>
      </dataarea>
    </part>
  </software>
</softwarelist>
)xml";

TEST(HashLists, EachImageIsAnEntryWithItsReleaseSetAndStatus) {
  HashLists lists;
  ASSERT_EQ(lists.Add(Dat, "fallback"), "");
  ASSERT_EQ(lists.Add(SoftwareList, "fallback"), "");
  EXPECT_EQ(lists.lists(), 2u);
  ASSERT_EQ(lists.size(), 6u) << "the nodump has no hashes to match";
  struct Case {
    std::uint64_t size;
    const char* crc32;
    const char* sha1;
    const char* title;
    const char* year;
    const char* publisher;
    int part, total;
    bool bad;
    const char* list;
  };
  const Case cases[] = {
      {368640, "0a1b2c3d", "1111111111111111111111111111111111111111", "Quest (1991)(Sierra)(Disk 2 of 3)", "1991",
       "Sierra", 2, 3, false, "IBM PC Compatibles - Games - [IMG] (TOSEC)"},
      {737280, "aaaaaaaa", "2222222222222222222222222222222222222222", "Two Disks & a Manual", "", "", 1, 2, false,
       "IBM PC Compatibles - Games - [IMG] (TOSEC)"},
      {737280, "bbbbbbbb", "3333333333333333333333333333333333333333", "Two Disks & a Manual", "", "", 2, 2, true,
       "IBM PC Compatibles - Games - [IMG] (TOSEC)"},
      // Found by its CRC and size alone: the list has no SHA-1 for it.
      {163840, "cccccccc", "9999999999999999999999999999999999999999", "Only A CRC", "", "", 0, 0, false,
       "IBM PC Compatibles - Games - [IMG] (TOSEC)"},
      {163840, "dddddddd", "4444444444444444444444444444444444444444", "Adventure <Deluxe>", "1983", "Microsoft", 1, 2,
       false, "ibm5150"},
      // The container's own hashes (a .td0 entry).
      {20480, "eeeeeeee", "5555555555555555555555555555555555555555", "Adventure <Deluxe>", "1983", "Microsoft", 2, 2,
       true, "ibm5150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sha1);
    const ListEntry* entry = lists.Find(c.size, c.crc32, c.sha1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->title, c.title);
    EXPECT_EQ(entry->year, c.year);
    EXPECT_EQ(entry->publisher, c.publisher);
    EXPECT_EQ(entry->part, c.part);
    EXPECT_EQ(entry->total, c.total);
    EXPECT_EQ(entry->badDump, c.bad);
    EXPECT_EQ(entry->list, c.list);
  }
  // Not the same image: a CRC-only entry of another size, and a CRC that
  // an entry shares with a SHA-1 the disk has not.
  EXPECT_EQ(lists.Find(368640, "cccccccc", "9999999999999999999999999999999999999999"), nullptr);
  EXPECT_EQ(lists.Find(737280, "aaaaaaaa", "9999999999999999999999999999999999999999"), nullptr);
  EXPECT_EQ(lists.Find(1, "01234567", "8888888888888888888888888888888888888888"), nullptr);
}

TEST(HashLists, ADamagedListKeepsWhatCameBeforeTheFaultAndStaysBounded) {
  HashLists lists;
  const std::size_t cut = SoftwareList.find("<part name=\"flop2\"");
  const std::string error = lists.Add(SoftwareList.substr(0, cut) + "</software><software name=\"x\"><rom", "torn");
  EXPECT_NE(error.find("torn: line"), std::string::npos) << error;
  EXPECT_EQ(lists.size(), 1u);
  // A text longer than the bound is cut, not kept whole.
  const std::string huge = "<datafile><game name=\"g\"><description>" + std::string(100000, 't') +
                           "</description><rom name=\"r\" size=\"1\" crc=\"12345678\"/></game></datafile>";
  ASSERT_EQ(lists.Add(huge, "huge"), "");
  const ListEntry* entry = lists.Find(1, "12345678", "");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->title.size(), MostTextBytes);
  EXPECT_EQ(entry->list, "huge");
  // Not XML at all.
  EXPECT_NE(lists.Add("MZ\x90\x00 not a list", "binary"), "");
}

}  // namespace

}  // namespace calvo
