// Writes a raw image's disk as the bitstream and flux images that
// bench/track-images-vs-cat.sh reads: an SCP with a given number of
// revolutions, an HFE and a KryoFlux stream set (the encoder of the tests),
// and the same disk as DMK, HxC MFM, PRI, PSI, MFI and TransCopy.
// Usage: calvodir-make-track-images RAW OUT_FOLDER REVOLUTIONS
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "track_image_fixtures.h"

namespace calvo {

namespace {

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int Run(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: calvodir-make-track-images RAW OUT_FOLDER REVOLUTIONS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string out = argv[2];
  const unsigned revolutions = static_cast<unsigned>(std::atoi(argv[3]));
  std::filesystem::create_directories(out + "/kryoflux");
  Write(out + "/disk.scp", MakeScp(raw, revolutions));
  Write(out + "/disk.hfe", MakeHfe(raw, false));
  // The other formats, for trying a disk in each by hand.
  Write(out + "/disk.dmk", MakeDmk(raw));
  Write(out + "/disk.mfm", MakeHxcMfm(raw));
  Write(out + "/disk.pri", MakePri(raw));
  Write(out + "/disk.psi", MakePsi(raw));
  Write(out + "/disk.mfi", MakeMfi(raw, false));
  Write(out + "/disk.tc", MakeTransCopy(raw));
  WriteKryoFluxSet(raw, out + "/kryoflux");
  return 0;
}

}  // namespace

}  // namespace calvo

int main(int argc, char** argv) { return calvo::Run(argc, argv); }
