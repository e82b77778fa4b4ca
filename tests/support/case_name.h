// A parameterised case's name for CTest: its description with every
// character that is not a letter or a digit as "_".
#pragma once

#include <cctype>
#include <string>

namespace calvo {

inline std::string CaseNameOf(std::string description) {
  for (char& c : description)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return description;
}

}  // namespace calvo
