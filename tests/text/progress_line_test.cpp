/*
 * Checks the wording of a progress line and the moments at which it is drawn, redrawn and erased.
 * The line writes to a pipe and reads its time from a variable of the test, so time moves only
 * when the test moves it. Take drains the pipe, so each check sees just the bytes written since
 * the last one.
 */
#include "text/progress_line.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace calvo {

namespace {

TEST(ProgressText, CountTotalAndRate) {
  EXPECT_EQ(ProgressText("adding", "images", 120, 500, 3400), "calvodir: adding 120 of 500 images, 35 a second");
  // A total of 0 drops the "of" part, and 999 ms is too short for a rate; in the line above, 120
  // images in 3.4 s give 35.3, cut to 35.
  EXPECT_EQ(ProgressText("exporting", "file records", 9000, 0, 999), "calvodir: exporting 9000 file records");
  EXPECT_EQ(ProgressText("checking", "records", 0, 0, 5000), "calvodir: checking 0 records, 0 a second");
}

// What the line wrote to a pipe.
class Written {
 public:
  // Without O_NONBLOCK the read in Take would wait forever on an empty pipe, since the write end
  // stays open here.
  Written() { EXPECT_EQ(::pipe2(fds_, O_NONBLOCK), 0); }
  ~Written() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int fd() const { return fds_[1]; }
  std::string Take() {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST(ProgressLine, QuietAtFirstThenRedrawnAtMostFiveTimesASecondAndErased) {
  Written out;
  long long now = 1000;
  {
    ProgressLine line("adding", "images", 10, true, out.fd(), [&] { return now; });
    line.Add();
    now += ProgressLine::QuietMs - 1;
    line.Add();
    EXPECT_EQ(out.Take(), "") << "short work shows nothing";
    now += 1;
    line.Add();
    EXPECT_EQ(out.Take(), "\rcalvodir: adding 3 of 10 images\033[K");
    now += ProgressLine::RedrawMs - 1;
    line.Add();
    EXPECT_EQ(out.Take(), "");
    now += 501;  // 1.2 s in all
    line.Add();
    // 5 counts in 1.2 s are 4.17 a second, shown as 4.
    EXPECT_EQ(out.Take(), "\rcalvodir: adding 5 of 10 images, 4 a second\033[K");
    // Other output makes room; the next count draws it again at once.
    line.Clear();
    EXPECT_EQ(out.Take(), "\r\033[K");
    line.Clear();
    EXPECT_EQ(out.Take(), "");
    line.Add();
    EXPECT_EQ(out.Take(), "\rcalvodir: adding 6 of 10 images, 5 a second\033[K");
  }
  EXPECT_EQ(out.Take(), "\r\033[K") << "gone at the end";
}

TEST(ProgressLine, NotShownWritesNothingAndCountsGoToTheCurrentLine) {
  Written out;
  long long now = 0;
  CountProgress(5);  // no line: nothing happens
  {
    ProgressLine outer("checking", "records", 0, false, out.fd(), [&] { return now; });
    CountProgress(3);
    {
      ProgressLine inner("drawing", "pages", 0, true, out.fd(), [&] { return now; });
      now += 10000;
      CountProgress(2);
      EXPECT_EQ(inner.done(), 2u);
    }
    EXPECT_EQ(out.Take(), "\rcalvodir: drawing 2 pages, 0 a second\033[K\r\033[K");
    now += 10000;
    CountProgress(4);
    // The count is 3 before the inner line and 4 after it; the inner line's 2 are not added.
    EXPECT_EQ(outer.done(), 7u);
  }
  EXPECT_EQ(out.Take(), "") << "a line not shown writes nothing";
}

}  // namespace

}  // namespace calvo
