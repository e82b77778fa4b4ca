// What a listing tells the screen while it runs. The listings themselves
// only produce printer bytes; the print menu gives them a progress box that
// draws, the tests and benchmarks one that does nothing.
#pragma once

#include <string_view>

namespace calvo {

class ListingProgress {
 public:
  virtual ~ListingProgress() = default;
  // The progress box with its first text.
  virtual void Open(std::string_view text) = 0;
  // A new text over the previous one.
  virtual void Stage(std::string_view text) = 0;
  // Called at least once per printed disk or line: keeps the clock moving.
  virtual void Tick() = 0;
  // The listing is complete: the box goes, or (wholeWorkArea) the whole
  // work area is blanked. Never called for an abandoned listing.
  virtual void Close(bool wholeWorkArea) = 0;
};

class SilentProgress : public ListingProgress {
 public:
  void Open(std::string_view) override {}
  void Stage(std::string_view) override {}
  void Tick() override {}
  void Close(bool) override {}
};

}  // namespace calvo
