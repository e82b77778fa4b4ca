/*
 * Turns a raw directory slot into a DosDirEntry and its start cluster. The first name byte is
 * judged before the attributes, and the fields are read only once both have passed, so the output
 * stays untouched for an ended or skipped slot.
 */
#include "fat/fat_dir_entry.h"

#include "bytes/byte_order.h"

namespace calvo {

namespace {

constexpr std::uint8_t EndMarker = 0x00;
constexpr std::uint8_t DeletedMarker = 0xE5;
constexpr std::uint8_t EscapedE5 = 0x05;
constexpr std::uint8_t LongNameAttributes = 0x0F;
// The two high bits are left out of the long-name test: 0x4F still counts as 0x0F.
constexpr std::uint8_t AttributeMask = 0x3F;

std::string TrimmedField(std::span<const std::uint8_t> bytes) {
  std::size_t length = bytes.size();
  while (length > 0 && bytes[length - 1] == ' ') --length;
  return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace

std::string DosNameFromSlot(std::span<const std::uint8_t> slot) {
  std::string name = TrimmedField(slot.subspan(DirSlotOffset::Name, 8));
  // A first byte of 0xE5 marks a deleted slot, so a name that really begins with it is stored with
  // 0x05.
  if (!name.empty() && static_cast<std::uint8_t>(name[0]) == EscapedE5) {
    name[0] = static_cast<char>(DeletedMarker);
  }
  const std::string extension = TrimmedField(slot.subspan(DirSlotOffset::Extension, 3));
  if (!extension.empty()) name += "." + extension;
  return name;
}

SlotKind DecodeDirSlot(std::span<const std::uint8_t> slot, FatDirSlot& out) {
  // A slot cut short ends the directory, which keeps the fixed-offset reads below within the span.
  if (slot.size() < DirSlotBytes) return SlotKind::End;
  const std::uint8_t first = slot[DirSlotOffset::Name];
  if (first == EndMarker) return SlotKind::End;
  if (first == DeletedMarker) return SlotKind::Skipped;
  const std::uint8_t attributes = ReadLe8(slot, DirSlotOffset::Attributes);
  if ((attributes & AttributeMask) == LongNameAttributes) return SlotKind::Skipped;

  out.entry.attributes = attributes;
  out.entry.time = ReadLe16(slot, DirSlotOffset::Time);
  out.entry.date = ReadLe16(slot, DirSlotOffset::Date);
  out.entry.size = ReadLe32(slot, DirSlotOffset::Size);
  out.entry.name = DosNameFromSlot(slot);
  out.startCluster = ReadLe16(slot, DirSlotOffset::StartCluster);
  return SlotKind::Entry;
}

bool IsSubdirectorySlot(const FatDirSlot& slot) {
  return (slot.entry.attributes & AttrDirectory) != 0 && (slot.entry.attributes & AttrVolumeLabel) == 0;
}

}  // namespace calvo
