// A shared library that only some commands use, opened the first time one
// of them needs it rather than by the loader at start-up: the program
// starts without cairo, libdsk or zlib, and a command that needs one that
// is not installed says so where it is needed.
#pragma once

#include <cstring>
#include <string>

namespace calvo {

class OptionalLibrary {
 public:
  // 'soname' is the versioned name the program was built against;
  // 'variable' names an environment variable that, when set, is opened in
  // its place (the tests name a library that is not there); 'package' is
  // the Debian package that installs it, for the message.
  OptionalLibrary(const char* soname, const char* variable, const char* package);
  ~OptionalLibrary() = default;  // never closed: its code may still be on a stack
  OptionalLibrary(const OptionalLibrary&) = delete;
  OptionalLibrary& operator=(const OptionalLibrary&) = delete;

  // Opens the library, once; false with Problem() set when it cannot be.
  bool Open();

  // The name Open gives the loader: the variable's value when it is set,
  // otherwise the soname.
  const char* FileName() const;

  // Sets 'function' to the library's symbol 'name'; false with Problem()
  // set when the library is not open or lacks the symbol.
  template <typename Function>
  bool Find(const char* name, Function*& function) {
    void* address = Address(name);
    if (address == nullptr) return false;
    static_assert(sizeof function == sizeof address);
    std::memcpy(&function, &address, sizeof function);
    return true;
  }

  // What went wrong, for the user: "libz.so.1: cannot open shared object
  // file: No such file or directory; install the Debian package zlib1g".
  // Empty while nothing has.
  const std::string& Problem() const { return problem_; }

 private:
  void* Address(const char* name);

  const char* soname_;
  const char* variable_;
  const char* package_;
  void* handle_ = nullptr;
  bool tried_ = false;
  std::string problem_;
};

// A library's functions are one list, written once as X(name) entries with
// the library's own names, from which its table of members and its finding
// are both made:
//   #define CALVODIR_ZLIB_FUNCTIONS(X) X(inflate) X(inflateEnd)
//   struct Zlib { CALVODIR_ZLIB_FUNCTIONS(CALVODIR_LIBRARY_MEMBER) };
//   bool found = true CALVODIR_ZLIB_FUNCTIONS(CALVODIR_LIBRARY_FIND);
// where the finding names the OptionalLibrary 'library' and the table
// 'functions'; it stops at the first symbol that is missing.
#define CALVODIR_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
#define CALVODIR_LIBRARY_FIND(name) &&library.Find(#name, functions.name)

}  // namespace calvo
