// Every container and every compression the container library reads, it
// reads in its sandbox as it reads outside it: the copy in the child's own
// folder, and the temporary file through which the library unpacks a
// compressed container (Squeeze, TeleDisk's advanced compression) kept in
// that folder too.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The library's header uses size_t without including its definition.
#include <cstddef>
#include <libdsk.h>

#include "fixtures.h"
#include "bytes/byte_order.h"
#include "sandbox/child_sandbox.h"
#include "sandbox/container_child.h"
#include "media/disk_image.h"
#include "media/libdsk_decoder.h"
#include "support/container_fixtures.h"
#include "support/fat_image_builder.h"

namespace calvo {

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// ---- TeleDisk's advanced compression -------------------------------------------------
// The header stays as it is but for its signature ("td" for "TD") and its
// CRC; what follows is coded with the adaptive Huffman code of LZHUF
// (literals only, which its decoder reads like any other code).

namespace TeleDiskHeaderOffset {
constexpr std::size_t Signature = 0;  // "TD", or "td" when compressed
constexpr std::size_t Crc = 10;       // 16 bits, of the bytes before it
}  // namespace TeleDiskHeaderOffset
constexpr std::size_t TeleDiskHeaderBytes = 12;

std::uint16_t TeleDiskCrc(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0;
  for (std::uint8_t byte : bytes) {
    crc ^= std::uint32_t{byte} << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0xA097) & 0xFFFF : (crc << 1) & 0xFFFF;
  }
  return static_cast<std::uint16_t>(crc);
}

class AdaptiveHuffman {
 public:
  AdaptiveHuffman() {
    for (int i = 0; i < Chars; ++i) {
      freq_[i] = 1;
      son_[i] = i + Nodes;
      parent_[i + Nodes] = i;
    }
    for (int i = 0, j = Chars; j <= Root; i += 2, ++j) {
      freq_[j] = freq_[i] + freq_[i + 1];
      son_[j] = i;
      parent_[i] = parent_[i + 1] = j;
    }
    freq_[Nodes] = 0xFFFF;
    parent_[Root] = 0;
  }

  // The code of 'c' (its bits from the top) and its length; then the tree
  // learns it.
  std::pair<unsigned, int> Code(int c) {
    unsigned code = 0;
    int length = 0;
    int node = parent_[c + Nodes];
    do {
      code >>= 1;
      if (node & 1) code += 0x8000;
      ++length;
    } while ((node = parent_[node]) != Root);
    Update(c);
    return {code, length};
  }

 private:
  static constexpr int Chars = 256 - 2 + 60;  // literals and match lengths
  static constexpr int Nodes = Chars * 2 - 1;
  static constexpr int Root = Nodes - 1;
  static constexpr unsigned MaxFreq = 0x8000;

  void Rebuild() {
    int j = 0;
    for (int i = 0; i < Nodes; ++i) {
      if (son_[i] >= Nodes) {
        freq_[j] = (freq_[i] + 1) / 2;
        son_[j] = son_[i];
        ++j;
      }
    }
    for (int i = 0, node = Chars; node < Nodes; i += 2, ++node) {
      const unsigned f = freq_[node] = freq_[i] + freq_[i + 1];
      int k = node - 1;
      while (f < freq_[k]) --k;
      ++k;
      for (int m = node; m > k; --m) {
        freq_[m] = freq_[m - 1];
        son_[m] = son_[m - 1];
      }
      freq_[k] = f;
      son_[k] = i;
    }
    for (int i = 0; i < Nodes; ++i) {
      const int k = son_[i];
      if (k >= Nodes)
        parent_[k] = i;
      else
        parent_[k] = parent_[k + 1] = i;
    }
  }

  void Update(int c) {
    if (freq_[Root] == MaxFreq) Rebuild();
    c = parent_[c + Nodes];
    do {
      const unsigned k = ++freq_[c];
      int l = c + 1;
      if (k > freq_[l]) {
        while (k > freq_[++l]) {
        }
        --l;
        freq_[c] = freq_[l];
        freq_[l] = k;
        const int i = son_[c];
        parent_[i] = l;
        if (i < Nodes) parent_[i + 1] = l;
        const int j = son_[l];
        son_[l] = i;
        parent_[j] = c;
        if (j < Nodes) parent_[j + 1] = c;
        son_[c] = j;
        c = l;
      }
    } while ((c = parent_[c]) != 0);
  }

  std::array<unsigned, Nodes + 1> freq_{};
  std::array<int, Nodes + Chars> parent_{};
  std::array<int, Nodes> son_{};
};

// A TeleDisk image ("TD") as the same image with advanced compression.
std::vector<std::uint8_t> AdvancedTeleDisk(const std::vector<std::uint8_t>& plain) {
  std::vector<std::uint8_t> out(plain.begin(), plain.begin() + TeleDiskHeaderBytes);
  out[TeleDiskHeaderOffset::Signature] = 't';
  out[TeleDiskHeaderOffset::Signature + 1] = 'd';
  WriteLe16(out, TeleDiskHeaderOffset::Crc, TeleDiskCrc(std::span(out).first(TeleDiskHeaderOffset::Crc)));
  AdaptiveHuffman tree;
  unsigned pending = 0;  // bits not yet written, from the top
  int pendingBits = 0;
  for (std::size_t at = TeleDiskHeaderBytes; at < plain.size(); ++at) {
    const auto [code, length] = tree.Code(plain[at]);
    pending |= code >> pendingBits;
    if ((pendingBits += length) >= 8) {
      out.push_back(static_cast<std::uint8_t>(pending >> 8));
      if ((pendingBits -= 8) >= 8) {
        out.push_back(static_cast<std::uint8_t>(pending & 0xFF));
        pendingBits -= 8;
        pending = (code << (length - pendingBits)) & 0xFFFF;
      } else {
        pending = (pending << 8) & 0xFFFF;
      }
    }
  }
  if (pendingBits > 0) out.push_back(static_cast<std::uint8_t>(pending >> 8));
  return out;
}

// ---- Squeeze, by the container library's own writer -------------------------------------

// 'source' (any container the library reads) rewritten as an extended DSK
// compressed with 'compression'; false when the library cannot.
bool CompressWithLibdsk(const std::string& source, const std::string& target, const char* compression) {
  void* library = ::dlopen("libdsk.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  const auto find = [&](const char* name, auto& function) {
    void* address = ::dlsym(library, name);
    std::memcpy(&function, &address, sizeof function);
    return address != nullptr;
  };
  decltype(&::dsk_open) open = nullptr;
  decltype(&::dsk_creat) creat = nullptr;
  decltype(&::dsk_getgeom) getgeom = nullptr;
  decltype(&::dsk_pread) pread = nullptr;
  decltype(&::dsk_pwrite) pwrite = nullptr;
  decltype(&::dsk_pformat) pformat = nullptr;
  decltype(&::dsk_close) close = nullptr;
  if (!find("dsk_open", open) || !find("dsk_creat", creat) || !find("dsk_getgeom", getgeom) ||
      !find("dsk_pread", pread) || !find("dsk_pwrite", pwrite) || !find("dsk_pformat", pformat) ||
      !find("dsk_close", close))
    return false;
  DSK_PDRIVER in = nullptr, out = nullptr;
  DSK_GEOMETRY geometry{};
  if (open(&in, source.c_str(), nullptr, nullptr) != DSK_ERR_OK || getgeom(in, &geometry) != DSK_ERR_OK ||
      creat(&out, target.c_str(), "edsk", compression) != DSK_ERR_OK)
    return false;
  std::vector<std::uint8_t> sector(geometry.dg_secsize);
  bool ok = true;
  for (dsk_pcyl_t cylinder = 0; cylinder < geometry.dg_cylinders && ok; ++cylinder) {
    for (dsk_phead_t head = 0; head < geometry.dg_heads && ok; ++head) {
      std::vector<DSK_FORMAT> formats(geometry.dg_sectors);
      for (dsk_psect_t s = 0; s < geometry.dg_sectors; ++s)
        formats[s] = DSK_FORMAT{cylinder, head, s + geometry.dg_secbase, geometry.dg_secsize};
      ok = pformat(out, &geometry, cylinder, head, formats.data(), 0xE5) == DSK_ERR_OK;
      for (dsk_psect_t s = 0; s < geometry.dg_sectors && ok; ++s) {
        ok = pread(in, &geometry, sector.data(), cylinder, head, s + geometry.dg_secbase) == DSK_ERR_OK &&
             pwrite(out, &geometry, sector.data(), cylinder, head, s + geometry.dg_secbase) == DSK_ERR_OK;
      }
    }
  }
  close(&in);
  return close(&out) == DSK_ERR_OK && ok;
}

// The container decoded in this process, from its file, as the library
// reads it outside any sandbox.
std::optional<std::vector<std::uint8_t>> DecodedHere(const std::string& path) {
  std::FILE* answer = std::tmpfile();
  if (answer == nullptr) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> disk;
  if (WriteDecodedDisk(path.c_str(), ::fileno(answer), MaxDecodedDiskBytes)) {
    const std::string bytes = ReadWholeFile("/proc/self/fd/" + std::to_string(::fileno(answer)));
    // The answer's length first, the count of unread sectors last.
    if (bytes.size() >= 8 + UnreadCountBytes)
      disk = std::vector<std::uint8_t>(bytes.begin() + 8, bytes.end() - static_cast<std::ptrdiff_t>(UnreadCountBytes));
  }
  std::fclose(answer);
  return disk;
}

TEST(SandboxedDecode, EveryContainerAndCompressionReadsAsOutsideTheSandbox) {
  TempDir dir;
  const EnvironmentVariable tmpdir("TMPDIR", dir.Path());
  FatImage raw("-F 12", 360);
  raw.SetLabel("SANDBOXED");
  raw.AddFile("BIG.BIN", std::string(30000, 'x'));
  std::vector<std::string> containers;
  for (const std::string& type : ContainerTypes) {
    std::string why;
    const std::optional<std::string> made = ConvertImage(raw.Path(), type, dir.Path() + "/disk." + type, why);
    if (made)
      containers.push_back(*made);
    else
      ADD_FAILURE() << "dsktrans cannot write " << type << " here: " << why;
  }
  const std::string squeezed = dir.Path() + "/disk.edsk.sq";
  ASSERT_TRUE(CompressWithLibdsk(dir.Path() + "/disk.imd", squeezed, "sq"));
  ASSERT_EQ(ReadLe16(Bytes(ReadWholeFile(squeezed)), 0), 0xFF76) << "not a Squeeze file";
  containers.push_back(squeezed);
  const std::string advanced = dir.Path() + "/disk.advanced.td0";
  const std::vector<std::uint8_t> advancedBytes = AdvancedTeleDisk(Bytes(ReadWholeFile(dir.Path() + "/disk.tele")));
  WriteWholeFile(advanced, std::string(advancedBytes.begin(), advancedBytes.end()));
  containers.push_back(advanced);
  // Inside first: the program itself has not loaded the library yet, so
  // each child loads it in its sandbox.
  std::vector<std::optional<std::vector<std::uint8_t>>> inside;
  for (const std::string& container : containers)
    inside.push_back(
        DecodeContainerInChild(Bytes(ReadWholeFile(container)), DecodeLimits{MaxDecodedDiskBytes, DecodeTimeLimitMs}));
  if (!LandlockAvailable()) {
    // No decoder runs outside a Landlock domain.
    for (const auto& disk : inside) EXPECT_FALSE(disk.has_value());
    GTEST_SKIP() << "the kernel does not enforce Landlock: only checked that nothing is decoded";
  }
  for (std::size_t i = 0; i < containers.size(); ++i) {
    SCOPED_TRACE(containers[i]);
    const std::optional<std::vector<std::uint8_t>> outside = DecodedHere(containers[i]);
    ASSERT_TRUE(outside.has_value()) << "the library does not read it even outside";
    ASSERT_TRUE(inside[i].has_value()) << "read outside the sandbox, not inside";
    EXPECT_EQ(*inside[i], *outside);
    // A check that what both read is the disk: its label is on it.
    const std::string label = "SANDBOXED";
    EXPECT_NE(std::search(inside[i]->begin(), inside[i]->end(), label.begin(), label.end()), inside[i]->end());
  }
  // The children's folders are gone.
  EXPECT_EQ(RunCommand("ls -A " + ShellQuoted(dir.Path()) + " | grep -c calvodir-child || true"), "0\n");
}

}  // namespace

}  // namespace calvo
