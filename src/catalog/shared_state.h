// The state that the screens share, one instance each for the life of the
// program, named as the screens name them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace calvo {

// Upper index of TextArray; also the limit of every collection kept in it.
constexpr int TextArrayLimit = 10000;

// Base name of the open catalogue; empty when none is open.
extern std::string DatabaseName;
// Record numbers that the next DiskRecord and FileRecord get.
extern std::int32_t NextDiskRecord;
extern std::int32_t NextFileRecord;

// Shared work array, indices 0 to TextArrayLimit; element 0 is never used.
// Its size is fixed, so an index checked against TextArrayLimit is in range.
// Its 10,001 texts are made the first time it is used, so a command that
// never uses it neither makes nor destroys them; ResetSharedState gives
// their memory back.
class TextArrayType {
 public:
  using Elements = std::array<std::string, TextArrayLimit + 1>;

  std::string& operator[](std::size_t index) { return Made()[index]; }
  const std::string& operator[](std::size_t index) const { return Made()[index]; }
  std::string* data() { return Made().data(); }
  const std::string* data() const { return Made().data(); }
  std::string* begin() { return data(); }
  std::string* end() { return data() + size(); }
  const std::string* begin() const { return data(); }
  const std::string* end() const { return data() + size(); }
  static constexpr std::size_t size() { return TextArrayLimit + 1; }
  void fill(const std::string& text) { Made().fill(text); }
  // Every text empty again, and the memory they held returned.
  void Release() { elements_.reset(); }

 private:
  Elements& Made() const {
    if (!elements_) elements_ = std::make_unique<Elements>();
    return *elements_;
  }
  mutable std::unique_ptr<Elements> elements_;
};
extern TextArrayType TextArray;
// File lines and sub-directories found by the last directory walk.
extern std::int32_t FileLineCount;
extern std::int32_t SubDirCount;

// Working values of the disk forms.
extern std::string CurrentDrive;
extern std::string CurrentDiskNo;
extern std::string CurrentDiskName;
extern std::string CurrentDescription;
extern std::string CurrentDiskType;
extern std::string CurrentFreeSpace;
extern std::string CurrentSetPart;
extern std::string CurrentSetTotal;

// Puts every shared value back to its start-up state, and with them the
// state that a layer above keeps for itself between calls (the directory
// search in progress, the last search text, a listing's collection).
void ResetSharedState();

// How a layer above has its own state reset with the shared state: a
// namespace-scope object in the file that keeps the state, made once at
// start-up.
//
//   const ResetWithSharedState ResetsTheSearch([] { TheSearch = {}; });
class ResetWithSharedState {
 public:
  explicit ResetWithSharedState(void (*reset)());
};

}  // namespace calvo
