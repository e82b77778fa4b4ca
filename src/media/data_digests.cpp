#include "media/data_digests.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <thread>

#include "loader/optional_library.h"
#include "media/gzip_image.h"
#include "text/lower_hex.h"

namespace calvo {

namespace {

// libcrypto's digest calls (EVP), declared here by their documented
// signatures so that no header of the library is needed to build.
struct EvpMdCtx;
struct EvpMd;
struct Crypto {
  EvpMdCtx* (*newContext)() = nullptr;
  void (*freeContext)(EvpMdCtx*) = nullptr;
  int (*init)(EvpMdCtx*, const EvpMd*, void*) = nullptr;
  int (*update)(EvpMdCtx*, const void*, std::size_t) = nullptr;
  int (*final)(EvpMdCtx*, unsigned char*, unsigned int*) = nullptr;
  EvpMd* (*fetch)(void*, const char*, const char*) = nullptr;
  // The two digests, fetched once: a context begun with a fetched digest
  // skips the look-up an implicit one costs at every file.
  const EvpMd* md5 = nullptr;
  const EvpMd* sha1 = nullptr;
};

OptionalLibrary& CryptoLibrary() {
  static OptionalLibrary library("libcrypto.so.3", "CALVODIR_SONAME_CRYPTO", "libssl3");
  return library;
}

const Crypto* LoadCrypto() {
  static Crypto crypto;
  static const bool loaded = [] {
    OptionalLibrary& library = CryptoLibrary();
    return library.Find("EVP_MD_CTX_new", crypto.newContext) && library.Find("EVP_MD_CTX_free", crypto.freeContext) &&
           library.Find("EVP_DigestInit_ex", crypto.init) && library.Find("EVP_DigestUpdate", crypto.update) &&
           library.Find("EVP_DigestFinal_ex", crypto.final) && library.Find("EVP_MD_fetch", crypto.fetch) &&
           (crypto.md5 = crypto.fetch(nullptr, "MD5", nullptr)) != nullptr &&
           (crypto.sha1 = crypto.fetch(nullptr, "SHA1", nullptr)) != nullptr;
  }();
  return loaded ? &crypto : nullptr;
}

std::string Hex(std::span<const unsigned char> bytes) { return LowerHex(bytes); }

// One EVP context, freed with the hasher; null when libcrypto is missing
// or refuses the digest.
class Digest {
 public:
  Digest(const Crypto* crypto, const EvpMd* kind) : crypto_(crypto) {
    if (crypto_ == nullptr || kind == nullptr) return;
    context_ = crypto_->newContext();
    if (context_ != nullptr && crypto_->init(context_, kind, nullptr) != 1) Drop();
  }
  ~Digest() { Drop(); }
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  void Add(std::span<const std::uint8_t> bytes) {
    if (context_ != nullptr && crypto_->update(context_, bytes.data(), bytes.size()) != 1) Drop();
  }
  std::string Finish() {
    if (context_ == nullptr) return {};
    std::array<unsigned char, 64> out{};
    unsigned int length = 0;
    const bool done = crypto_->final(context_, out.data(), &length) == 1 && length <= out.size();
    Drop();
    return done ? Hex(std::span(out).first(length)) : std::string();
  }

 private:
  void Drop() {
    if (context_ != nullptr) crypto_->freeContext(context_);
    context_ = nullptr;
  }
  const Crypto* crypto_;
  EvpMdCtx* context_ = nullptr;
};

std::string Hex8(std::uint32_t value) { return LowerHex(value, 8); }

}  // namespace

struct DataHasher::Contexts {
  Digest md5;
  Digest sha1;
  Contexts(const Crypto* crypto, DigestSet set)
      : md5(set == DigestSet::All ? crypto : nullptr, crypto != nullptr ? crypto->md5 : nullptr),
        sha1(crypto, crypto != nullptr ? crypto->sha1 : nullptr) {}
};

DataHasher::DataHasher(DigestSet set) : contexts_(std::make_unique<Contexts>(LoadCrypto(), set)) {}

DataHasher::~DataHasher() = default;

void DataHasher::Add(std::span<const std::uint8_t> bytes) {
  size_ += bytes.size();
  if (crcKnown_) {
    const std::optional<std::uint32_t> crc = ZlibCrc32(bytes, crc_);
    crcKnown_ = crc.has_value();
    crc_ = crc.value_or(0);
  }
  contexts_->md5.Add(bytes);
  contexts_->sha1.Add(bytes);
}

DataDigests DataHasher::Finish() {
  DataDigests digests;
  digests.size = size_;
  if (crcKnown_ && ZlibCrc32({}, 0)) digests.crc32 = Hex8(crc_);
  digests.md5 = contexts_->md5.Finish();
  digests.sha1 = contexts_->sha1.Finish();
  return digests;
}

namespace {

// The jobs running, oldest first.
std::deque<std::shared_future<void>>& RunningHashes() {
  static std::deque<std::shared_future<void>> running;
  return running;
}

// Every job waited for, so its thread has ended (wait() joins it).
void JoinHashes() {
  for (const std::shared_future<void>& job : RunningHashes()) job.wait();
  RunningHashes().clear();
}

}  // namespace

void HashInBackground(std::function<void()> job) {
  // The list of jobs and the libraries come first, so that at exit the
  // jobs are joined before the libraries' own clean-up runs and the list
  // is gone (exit handlers run in reverse).
  static const bool hooked = [] {
    (void)RunningHashes();
    (void)DigestsOf({});
    return std::atexit(JoinHashes) == 0;
  }();
  (void)hooked;
  auto& running = RunningHashes();
  const std::size_t most = std::max(1u, std::thread::hardware_concurrency());
  std::erase_if(running, [](const std::shared_future<void>& f) {
    if (f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    f.wait();  // joins its thread
    return true;
  });
  while (running.size() >= most) {
    running.front().wait();
    running.pop_front();
  }
  running.push_back(std::async(std::launch::async, std::move(job)).share());
}

std::shared_future<std::vector<DataDigests>> DigestsInBackground(std::vector<std::vector<std::uint8_t>> pieces,
                                                                 DigestSet set) {
  auto result = std::make_shared<std::promise<std::vector<DataDigests>>>();
  std::shared_future<std::vector<DataDigests>> future = result->get_future().share();
  HashInBackground([result, pieces = std::move(pieces), set]() mutable {
    std::vector<DataDigests> digests;
    digests.reserve(pieces.size());
    for (const std::vector<std::uint8_t>& piece : pieces) digests.push_back(DigestsOf(piece, set));
    pieces.clear();
    result->set_value(std::move(digests));
  });
  return future;
}

DataDigests DigestsOf(std::span<const std::uint8_t> bytes, DigestSet set) {
  DataHasher hasher(set);
  hasher.Add(bytes);
  return hasher.Finish();
}

std::string DigestProblem() {
  std::string problem = CryptoLibrary().Problem();
  const std::string zlib = GzipProblem();
  if (!zlib.empty()) problem += (problem.empty() ? "" : "; ") + zlib;
  return problem;
}

}  // namespace calvo
