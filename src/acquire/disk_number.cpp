/*
 * Turns typed or proposed disk numbers into their stored text, an empty string meaning refusal.
 */
#include "acquire/disk_number.h"

#include "catalog/record_layout.h"

namespace calvo {

std::string AcceptedDiskNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 5 || !AllDigits(digits)) return "";
  std::int64_t value = LeadingNumber(digits);
  // "00000" passes the digit check and is refused here.
  if (value < 1) return "";
  return DiskNumberText(value);
}

std::string ProposedDiskNumber(std::int32_t nextDiskRecord) {
  if (nextDiskRecord < 1 || nextDiskRecord > HighestDiskNumber) return "";
  return DiskNumberText(nextDiskRecord);
}

}  // namespace calvo
