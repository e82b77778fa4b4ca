// Whether a disk record would read as removed, by any of the tests the
// readers make for the mark "DELETED" (records.h): the listings' trimmed
// name or its first seven characters, the search's and the labels' mark
// anywhere. The search looks at all 122 bytes, so a mark in the
// description, or one that runs from the end of the name into the
// description, hides a disk from it as surely as the name "DELETED".
// Every way a disk is written asks this first: a disk saved so would lose
// its files to the readers (a later save cuts them as left by no disk).
//
// The tests compare bytes: "deleted" in lower case is no mark to any of
// them.
#pragma once

#include <string>
#include <string_view>

#include "catalog/record_layout.h"

namespace calvo {

// The record as it would be stored reads as removed to some reader.
bool ReadsAsRemoved(const DiskRecord& record);
// The same on the stored bytes of a disk record.
bool ReadsAsRemoved(std::string_view diskRecord);

// The text with every "DELETED" in it written "DELETE D" (the blank keeps
// the word readable and breaks the mark), cut to width.
std::string WithoutRemovalMark(std::string_view text, int width);

// The record with its name and description written without the mark; when
// a mark still runs from one field into the next (a full name ending in
// "DELE" before a description starting "TED"), the full fields lose their
// last character. Fields that hold no mark come back as they were.
DiskRecord UnmarkedDiskRecord(DiskRecord record);

}  // namespace calvo
