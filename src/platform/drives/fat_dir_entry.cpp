#include "platform/drives/fat_dir_entry.h"

#include "platform/drives/byte_order.h"

namespace {

constexpr std::uint8_t kEndMarker = 0x00;
constexpr std::uint8_t kDeletedMarker = 0xE5;
constexpr std::uint8_t kEscapedE5 = 0x05;
constexpr std::uint8_t kLongNameAttributes = 0x0F;
constexpr std::uint8_t kAttributeMask = 0x3F;

std::string TrimmedField(std::span<const std::uint8_t> bytes) {
  std::size_t length = bytes.size();
  while (length > 0 && bytes[length - 1] == ' ') --length;
  // Blanks inside the field stay; an all-blank field gives an empty string.
  return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace

std::string DosNameFromSlot(std::span<const std::uint8_t> slot) {
  std::string name = TrimmedField(slot.subspan(dirslot::kName, 8));
  if (!name.empty() && static_cast<std::uint8_t>(name[0]) == kEscapedE5) {
    name[0] = static_cast<char>(kDeletedMarker);
  }
  const std::string extension = TrimmedField(slot.subspan(dirslot::kExtension, 3));
  if (!extension.empty()) name += "." + extension;
  return name;
}

SlotKind DecodeDirSlot(std::span<const std::uint8_t> slot, FatDirSlot& out) {
  if (slot.size() < kDirSlotBytes) return SlotKind::End;
  const std::uint8_t first = slot[dirslot::kName];
  if (first == kEndMarker) return SlotKind::End;
  if (first == kDeletedMarker) return SlotKind::Skipped;
  const std::uint8_t attributes = ReadLe8(slot, dirslot::kAttributes);
  if ((attributes & kAttributeMask) == kLongNameAttributes) return SlotKind::Skipped;

  out.entry.attributes = attributes;
  out.entry.time = ReadLe16(slot, dirslot::kTime);
  out.entry.date = ReadLe16(slot, dirslot::kDate);
  out.entry.size = ReadLe32(slot, dirslot::kSize);
  out.entry.name = DosNameFromSlot(slot);
  out.startCluster = ReadLe16(slot, dirslot::kStartCluster);
  return SlotKind::Entry;
}

bool IsSubdirectorySlot(const FatDirSlot& slot) {
  return (slot.entry.attributes & kAttrDirectory) != 0 &&
         (slot.entry.attributes & kAttrVolumeLabel) == 0;
}
