#include "print/listing_state.h"

#include "shell/globals.h"

void StoreCollected(std::int32_t index, std::string_view text) {
  auto at = static_cast<std::size_t>(index);
  if (at >= TextArray.size()) TextArray.resize(at + 1);
  TextArray[at].assign(text);
}

void AppendCollected(std::int32_t index, std::string_view text) {
  TextArray[static_cast<std::size_t>(index)].append(text);
}

CollectionGuard::~CollectionGuard() {
  if (TextArray.size() > static_cast<std::size_t>(TextArrayLimit) + 1) {
    TextArray.resize(static_cast<std::size_t>(TextArrayLimit) + 1);
    TextArray.shrink_to_fit();
  }
}
