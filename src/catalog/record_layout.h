// The two record layouts of a catalogue and the number forms used inside
// records. Every width and column here is part of the file format: files
// written by one screen are read by all the others, and by older copies of
// the program.
#pragma once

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

}  // namespace calvo
