/*
 * Holds the single instance of each value the screens share and returns them all to their start-up
 * state. A ResetWithSharedState object adds its function to a list as it is made, and
 * ResetSharedState runs that list before it clears the values here.
 */
#include "catalog/shared_state.h"

#include <vector>

namespace calvo {

std::string DatabaseName;
std::int32_t NextDiskRecord = 0;
std::int32_t NextFileRecord = 0;
TextArrayType TextArray;
std::int32_t FileLineCount = 0;
std::int32_t SubDirCount = 0;
std::string CurrentDrive;
std::string CurrentDiskNo = "00000";
std::string CurrentDiskName;
std::string CurrentDescription;
std::string CurrentDiskType;
std::string CurrentFreeSpace;
std::string CurrentSetPart;
std::string CurrentSetTotal;

namespace {

// The list is made on first use, so an object in another source file can register during start-up
// before this file's own globals are built.
std::vector<void (*)()>& OtherResets() {
  static std::vector<void (*)()> resets;
  return resets;
}

}  // namespace

ResetWithSharedState::ResetWithSharedState(void (*reset)()) { OtherResets().push_back(reset); }

void ResetSharedState() {
  for (void (*reset)() : OtherResets()) reset();
  DatabaseName.clear();
  NextDiskRecord = 0;
  NextFileRecord = 0;
  TextArray.Release();
  FileLineCount = 0;
  SubDirCount = 0;
  CurrentDrive.clear();
  CurrentDiskNo = "00000";
  CurrentDiskName.clear();
  CurrentDescription.clear();
  CurrentDiskType.clear();
  CurrentFreeSpace.clear();
  CurrentSetPart.clear();
  CurrentSetTotal.clear();
}

}  // namespace calvo
