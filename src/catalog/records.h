// The two record layouts of a catalogue, the 67-character file line stored
// in every file record, and the number forms used inside records. Every
// width and column here is part of the file format: files written by one
// screen are read by all the others, and by older copies of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace calvo {

constexpr int DiskRecordLength = 122;
constexpr int FileRecordLength = 74;
constexpr int FileLineLength = 67;

// A disk number is five digits, so this is the last one a catalogue holds.
constexpr std::int32_t HighestDiskNumber = 99999;
// FirstFile/LastFile hold a blank and the digits in 7 columns.
constexpr std::int32_t HighestFileRecordNumber = 999999;

// Where a field lies inside its record: 0-based offset and width.
struct FieldSpan {
  int offset;
  int width;
};

// DiskRecord columns (offsets are column - 1).
namespace DiskRecordOffset {
constexpr FieldSpan DiskNo{0, 5};
constexpr FieldSpan DiskName{5, 40};
constexpr FieldSpan Description{45, 40};
constexpr FieldSpan DiskType{85, 9};
constexpr FieldSpan FreeSpace{94, 8};
constexpr FieldSpan SetPart{102, 3};
constexpr FieldSpan SetTotal{105, 3};
constexpr FieldSpan FirstFile{108, 7};
constexpr FieldSpan LastFile{115, 7};
}  // namespace DiskRecordOffset

// FileRecord columns.
namespace FileRecordOffset {
constexpr FieldSpan FileEntry{0, 67};
constexpr FieldSpan FileDiskNo{67, 7};
}  // namespace FileRecordOffset

// One catalogued floppy; the record number is the disk number. Unpacked
// fields keep their blank padding, exactly as stored.
struct DiskRecord {
  std::string DiskNo;
  std::string DiskName;
  std::string Description;
  std::string DiskType;
  std::string FreeSpace;
  std::string SetPart;
  std::string SetTotal;
  std::string FirstFile;
  std::string LastFile;
};

// One file found on a catalogued floppy.
struct FileRecord {
  std::string FileEntry;
  std::string FileDiskNo;
};

// The text blank-padded on the right, or cut, to exactly width bytes.
std::string FitField(std::string_view text, int width);
// The field at span of a record, as a view (empty where the record is short).
std::string_view RecordField(std::string_view record, FieldSpan span);
// The text without the blanks at either end.
std::string_view TrimmedBlanks(std::string_view text);
// The field at span of a whole record; blanks where the record is short.
std::string FieldOf(std::string_view record, FieldSpan span);

// Exactly DiskRecordLength / FileRecordLength bytes.
std::string PackDiskRecord(const DiskRecord& record);
std::string PackFileRecord(const FileRecord& record);
// A record shorter than its length reads as if blank-padded.
DiskRecord UnpackDiskRecord(std::string_view bytes);
FileRecord UnpackFileRecord(std::string_view bytes);

// Number-to-text form: one leading blank for n >= 0 (" 12"), "-12" below.
std::string NumberText(std::int64_t n);
// The disk-number form: the digits written over the right end of "00000"
// (12 gives "00012"). A number of more than five digits comes back whole;
// callers keep disk numbers within 1..HighestDiskNumber.
std::string DiskNumberText(std::int64_t n);
// The number a text starts with: blanks are skipped, an optional sign and
// the digits are read, and whatever follows is ignored; 0 when there is no
// number. A blank inside the digits is skipped too ("1 2" reads 12), the
// way numbers have always been read from these fields.
std::int64_t LeadingNumber(std::string_view text);
// True when every character is a digit 0 to 9 (an empty text too).
bool AllDigits(std::string_view text);

// The columns of the file line, 0-based, as WriteFileLine writes them:
// for the readers that look at a column or two.
namespace FileLineOffset {
constexpr std::size_t NameWidth = 12;  // the longest name a directory gives
constexpr std::size_t SizeEnd = 25;    // one past the size's last digit
constexpr std::size_t DateStart = 34, DateWidth = 10;  // mm-dd-yyyy
constexpr std::size_t TimeStart = 49, TimeWidth = 8;   // hh:mm:ss
constexpr std::size_t LettersStart = 60, LettersWidth = 6;
constexpr std::size_t DirectoryColumn = 61, VolumeColumn = 62;
}  // namespace FileLineOffset

// The attribute letters in the order of their columns.
constexpr std::string_view AttributeLetterOrder = "ADVSHP";

// The 67-character line for one directory entry: name from column 1, the
// size ending in column 25, " Bytes   ", mm-dd-yyyy, five blanks, hh:mm:ss,
// two blanks and the attribute letters in brackets. Directories show
// "     <DIR>" and the volume label "Disk Label" over columns 22-31.
// fatDate/fatTime are the FAT directory date and time words.
std::string FileLine(std::string_view name, std::uint32_t size, std::uint16_t fatDate,
                     std::uint16_t fatTime, std::uint8_t attributes);
// The same line written into a fixed buffer, for the walks that make one
// per directory entry.
using FileLineBuffer = std::array<char, FileLineLength>;
void WriteFileLine(FileLineBuffer& line, std::string_view name, std::uint32_t size,
                   std::uint16_t fatDate, std::uint16_t fatTime, std::uint8_t attributes);
// Column 59 of a file line is blank in the line of a file on the disk; the
// line of a file found inside an archive on the disk holds the mark there.
// Such a line is a file line in every other column and follows the line of
// its archive. A character no DOS name can hold, and no other column of a
// file line holds, so a search for it finds exactly the members.
constexpr FieldSpan ArchiveMemberColumn{58, 1};
constexpr char ArchiveMemberMark = '+';
// Whether the line (a file line, or a whole file record) carries the mark.
bool IsArchiveMemberLine(std::string_view line);
// Puts the mark into a line made by WriteFileLine.
void MarkArchiveMember(FileLineBuffer& line);
// The six letters "ADVSHP" for an attribute byte, blanks where absent.
std::string AttributeLetters(std::uint8_t attributes);

// What a removed disk turns into: its DiskNo kept, "DELETED" as its name,
// everything else blank.
DiskRecord RemovedDiskRecord(std::string_view diskNo);
// What a removed disk's file records turn into: "DELETED" and 67 blanks.
FileRecord RemovedFileRecord();

// The three tests for the removal mark "DELETED", one for each way the
// screens have always recognised a removed record; each caller keeps the
// one it was written with, since they differ on damaged or odd records (a
// disk named "UNDELETED FILES" contains the mark but is not trimmed-equal).
// Anywhere in the text: the search over whole disk records, file records.
bool ContainsDeleted(std::string_view text);
// The text without leading and trailing blanks is exactly "DELETED".
bool TrimmedEqualsDeleted(std::string_view text);
// The first seven characters are "DELETED", whatever follows.
bool FirstSevenAreDeleted(std::string_view text);

// The removal mark as the listings test it: the trimmed DiskName.
bool IsRemovedDiskRecord(const DiskRecord& record);
// A file record is removed when its FileEntry contains "DELETED".
bool IsRemovedFileRecord(const FileRecord& record);
// A catalogued disk: DiskNo reads as its own record number, not removed.
// Gap records (never written, or left over) fail the first test.
bool IsValidDiskRecord(const DiskRecord& record, std::int32_t recordNumber);

// The same rules on records read as whole texts, as the scans read them.
// A record holds its own number: its DiskNo reads as the number of the
// record it is stored in. A removed disk keeps its number and passes.
bool HoldsOwnNumber(std::string_view diskRecord, std::int64_t recordNumber);
// The removal mark as the trimmed DiskName / FileEntry.
bool DiskNameIsDeleted(std::string_view diskRecord);
bool FileEntryIsDeleted(std::string_view fileRecord);
// A catalogued disk: it holds its own number and is not removed (trimmed
// name), so a disk named "UNDELETED FILES" stays in.
bool IsCataloguedDisk(std::string_view diskRecord, std::int64_t recordNumber);
// The file records a disk record claims by its FirstFile and LastFile;
// none (last < first) for a disk saved without files (FirstFile below 1).
struct ClaimedFiles {
  std::int64_t first = 1, last = 0;
};
ClaimedFiles ClaimedFileRange(std::string_view diskRecord);
ClaimedFiles ClaimedFileRange(const DiskRecord& disk);

}  // namespace calvo
