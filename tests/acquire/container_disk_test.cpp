// A disk in any floppy container, or compressed with gzip, shows the same
// information screen and is catalogued with the same bytes as the raw image
// it was made from; a DOS 1.x disk without a parameter block shows the
// zeros of its boot sector but lists its files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "acquire/batch_add.h"
#include "acquire/disk_info.h"
#include "headless_platform.h"
#include "catalog/shared_state.h"
#include "support/container_fixtures.h"
#include "support/fat_image_builder.h"
#include "support/fixtures.h"
#include "watched_screen.h"

namespace calvo {

namespace {

class ContainerDiskTest : public AcquireTest {
 protected:
  // Rows 15 to 25 of the information screen of drive A:, as text.
  std::string InformationPanel() {
    EXPECT_THROW(DiskInfoScreen("A"), ScriptExhausted);
    std::string panel;
    for (int row = 15; row <= 25; ++row) panel += ScreenText(row, 1, 80) + "\n";
    return panel;
  }

  // The catalogue bytes that a batch add of the image makes, in a fresh
  // folder; the image is copied under one name, so that name and
  // description are the same for every container.
  std::string CatalogueOf(const std::string& image) {
    TempDir work;
    InDirectory inWork(work.Path());
    std::filesystem::copy_file(image, work.Path() + "/DISK.IMG");
    std::FILE* out = std::tmpfile();
    const int status = RunBatchAdd({"--add", "CAT", work.Path() + "/DISK.IMG"}, out, stderr, false);
    std::fclose(out);
    EXPECT_EQ(status, BatchAllAdded) << image;
    return ReadWholeFile("CAT.DSK") + "|" + ReadWholeFile("CAT.FIL");
  }
};

TEST_F(ContainerDiskTest, EveryContainerShowsAndSavesAsTheRawImage) {
  FatImage raw("-F 12", 1440);
  raw.SetLabel("SHELF 7");
  AddBreadthFirstTree(raw);
  raw.AddFile("X\\Z\\BIG.BIN", std::string(30000, 'b'));
  std::string panel;
  {
    DriveVariable drive('A', raw.Path());
    panel = InformationPanel();
  }
  ASSERT_NE(panel.find("3 1/2 HD"), std::string::npos) << panel;
  const std::string catalogue = CatalogueOf(raw.Path());

  TempDir dir;
  std::vector<std::string> containers;
  for (const std::string& type : ContainerTypes) {
    std::string why;
    if (ConvertImage(raw.Path(), type, dir.Path() + "/disk." + type, why)) {
      containers.push_back(dir.Path() + "/disk." + type);
    } else {
      ADD_FAILURE() << "dsktrans cannot write " << type << " here: " << why;
    }
  }
  GzipImage(raw.Path(), dir.Path() + "/disk.img.gz");
  containers.push_back(dir.Path() + "/disk.img.gz");
  for (const std::string& container : containers) {
    SCOPED_TRACE(container);
    {
      DriveVariable drive('A', container);
      EXPECT_EQ(InformationPanel(), panel);
    }
    EXPECT_EQ(CatalogueOf(container), catalogue);
  }
}

TEST_F(ContainerDiskTest, Dos1DiskShowsItsZerosAndListsItsFiles) {
  TempDir dir;
  const std::string path = dir.Path() + "/dos1.img";
  RunCommand("MTOOLS_SKIP_CHECK=1 mformat -C -f 160 -i " + ShellQuoted(path) + " ::");
  const std::string mcopy =
      "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 mcopy -i " + ShellQuoted(path) + " " + ShellQuoted(dir.Path() + "/f");
  RunCommand("printf 'abc' > " + ShellQuoted(dir.Path() + "/f") + " && " + mcopy + " ::/ONE.TXT && " + mcopy +
             " ::/TWO.TXT");
  const std::string text = ReadWholeFile(path);
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // DOS 1.x wrote neither the name of the system nor a parameter block.
  std::fill(bytes.begin() + 3, bytes.begin() + 36, std::uint8_t{0});
  FatImage::WriteFile(path, bytes);
  DriveVariable drive('A', path);
  const std::string panel = InformationPanel();
  EXPECT_TRUE(Seen("POSSIBLE BOOT DISK!!!")) << panel;
  EXPECT_TRUE(TextAt(18, 26, "0 ")) << panel;  // bytes per sector as stored
  EXPECT_TRUE(TextAt(24, 5, "# OF FILES: 2 ")) << panel;
  // 313 clusters of 512 bytes, one taken by each file.
  EXPECT_NE(panel.find("FREESPACE : 159232"), std::string::npos) << panel;
}

}  // namespace

}  // namespace calvo
