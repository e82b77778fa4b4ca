#include "acquire/batch_images.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "media/track_image_formats.h"
#include "text/ascii_case.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace calvo {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t FieldWidth = 40;

bool IsDiskFile(const fs::file_status& status) {
  return status.type() == fs::file_type::regular || status.type() == fs::file_type::block;
}

void AddFolder(const fs::path& folder, std::vector<std::string>& paths) {
  std::vector<std::string> found;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code statError;
    // A link to a file is that file; links to folders are not followed.
    if (IsDiskFile(fs::status(it->path(), statError))) found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  // A KryoFlux stream set is one disk: its first stream file of each
  // folder stands for the set, the others are not tried again.
  std::set<fs::path> streamSets;
  std::erase_if(found, [&](const std::string& path) {
    unsigned cylinder = 0;
    unsigned head = 0;
    if (!KryoFluxTrackName(fs::path(path).filename().string(), cylinder, head)) return false;
    return !streamSets.insert(fs::path(path).parent_path()).second;
  });
  paths.insert(paths.end(), found.begin(), found.end());
}

// UTF-8 of a host file name to CP437, "_" for what CP437 lacks and for
// bytes that are not UTF-8.
std::string Cp437FromUtf8(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(std::string_view(text).substr(i));
    if (c.form != Utf8Form::Character) {
      out += '_';  // each byte that is not UTF-8
      ++i;
      continue;
    }
    const char32_t code = c.codePoint;
    const int mapped = code < 0x20 ? -1 : code < 0x7F ? static_cast<int>(code) : UnicodeToCp437(code);
    out += mapped < 0 ? '_' : static_cast<char>(mapped);
    i += c.length;
  }
  return out;
}

// A KryoFlux stream file stands for its set, which is named by its folder.
std::string FileNameOf(const std::string& path) {
  unsigned cylinder = 0;
  unsigned head = 0;
  const fs::path file(path);
  if (KryoFluxTrackName(file.filename().string(), cylinder, head) && !file.parent_path().filename().empty()) {
    return Cp437FromUtf8(file.parent_path().filename().string());
  }
  return Cp437FromUtf8(file.filename().string());
}

}  // namespace

BatchImages CollectImages(const std::vector<std::string>& arguments) {
  BatchImages images;
  for (const std::string& argument : arguments) {
    std::error_code error;
    const fs::file_status status = fs::status(argument, error);
    if (status.type() == fs::file_type::directory) {
      AddFolder(argument, images.paths);
    } else if (IsDiskFile(status)) {
      images.paths.push_back(argument);
    } else {
      images.error =
          argument + ": " +
          (status.type() == fs::file_type::not_found ? "no such file or folder" : "not a disk image or folder");
      images.paths.clear();
      return images;
    }
  }
  return images;
}

std::string DiskNameFromPath(const std::string& path) {
  std::string name = FileNameOf(path);
  if (UpperAscii(name).ends_with(".GZ")) name.resize(name.size() - 3);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
    name.resize(dot);
  }
  return UpperAscii(name).substr(0, FieldWidth);
}

// Upper case like the rest of the record, or no search could ever find it.
std::string DescriptionFromPath(const std::string& path) { return UpperAscii(FileNameOf(path)).substr(0, FieldWidth); }

}  // namespace calvo
