// The tests the listings apply to records read as whole texts.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/records.h"


// The record's DiskNo reads as its own record number.
bool HoldsOwnNumber(std::string_view diskRecord, std::int32_t recordNumber);
// The removal mark as the trimmed DiskName / FileEntry.
bool DiskNameIsDeleted(std::string_view diskRecord);
bool FileEntryIsDeleted(std::string_view fileRecord);
// A catalogued disk: its own number and not removed (trimmed name).
inline bool IsListedDisk(std::string_view diskRecord, std::int32_t recordNumber) {
  return HoldsOwnNumber(diskRecord, recordNumber) && !DiskNameIsDeleted(diskRecord);
}
