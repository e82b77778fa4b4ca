// The rules for the disk number typed into the disk form (the set fields'
// rule is the form's own, in forms/disk_record_form.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calvo {

// The five-digit disk number for digits typed into the form, or "" when
// they name no disk: nothing typed, a value of 0 (there is no record 0), or
// six digits (a digit typed into the full field is appended), which the
// five-digit DiskNo cannot hold.
std::string AcceptedDiskNumber(std::string_view digits);

// The disk number a catalogue proposes for its next disk, or "" when the
// catalogue already reaches the last five-digit number.
std::string ProposedDiskNumber(std::int32_t nextDiskRecord);

}  // namespace calvo
