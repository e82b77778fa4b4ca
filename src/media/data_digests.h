// Hashes of data as it passes: CRC-32 from zlib, MD5 and SHA-1 from
// OpenSSL's libcrypto, both opened the first time a hash is wanted, never
// written here. A missing library leaves its hashes out (empty) and says
// so in DigestProblem(); nothing else fails for it.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>
#include <span>
#include <string>

namespace calvo {

// Lower-case hex; a hash its library could not give is empty.
struct DataDigests {
  std::uint64_t size = 0;
  std::string crc32, md5, sha1;
};

// Which hashes a hasher makes: a disk gets all three, a file CRC-32 and
// SHA-1, as the preservation lists give them.
enum class DigestSet { All, CrcAndSha1 };

class DataHasher {
 public:
  explicit DataHasher(DigestSet set = DigestSet::All);
  ~DataHasher();
  DataHasher(const DataHasher&) = delete;
  DataHasher& operator=(const DataHasher&) = delete;

  void Add(std::span<const std::uint8_t> bytes);
  // The hashes of everything added; the hasher is spent.
  DataDigests Finish();

 private:
  struct Contexts;
  std::unique_ptr<Contexts> contexts_;
  std::uint64_t size_ = 0;
  std::uint32_t crc_ = 0;
  bool crcKnown_ = true;
};

// The hashes of some bytes in one call.
DataDigests DigestsOf(std::span<const std::uint8_t> bytes, DigestSet set = DigestSet::All);

// Runs a hashing job on another core: at most one a core at once (a job
// that would start another waits for the oldest), so that disks read
// faster than they hash hold a bounded number of copies in memory. Every
// job is joined at exit, before the libraries' own clean-up.
void HashInBackground(std::function<void()> job);

// The hashes of each piece, taken in the background.
std::shared_future<std::vector<DataDigests>> DigestsInBackground(std::vector<std::vector<std::uint8_t>> pieces,
                                                                 DigestSet set);

// Why a hash was left out, for the user ("libcrypto.so.3: cannot open
// shared object file...; install the Debian package libssl3"); empty when
// every library loaded, or none was needed yet.
std::string DigestProblem();

}  // namespace calvo
