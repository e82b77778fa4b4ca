#include "loader/optional_library.h"

#include <dlfcn.h>

#include <cstdlib>

namespace calvo {

OptionalLibrary::OptionalLibrary(const char* soname, const char* variable, const char* package)
    : soname_(soname), variable_(variable), package_(package) {}

const char* OptionalLibrary::FileName() const {
  const char* replacement = std::getenv(variable_);
  return replacement != nullptr && *replacement != '\0' ? replacement : soname_;
}

bool OptionalLibrary::Open() {
  if (tried_) return handle_ != nullptr;
  tried_ = true;
  const char* name = FileName();
  // Each library keeps its symbols to itself: two of them never clash.
  handle_ = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = ::dlerror();
    // The loader's own words name the file and the reason.
    problem_ = (why != nullptr ? std::string(why) : std::string(name) + ": cannot be loaded") +
               "; install the Debian package " + package_;
  }
  return handle_ != nullptr;
}

void* OptionalLibrary::Address(const char* name) {
  if (!Open()) return nullptr;
  ::dlerror();
  void* address = ::dlsym(handle_, name);
  if (address == nullptr) {
    problem_ = std::string(soname_) + " has no " + name + "; install the Debian package " + package_;
  }
  return address;
}

}  // namespace calvo
