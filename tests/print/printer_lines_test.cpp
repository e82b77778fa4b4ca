/*
 * Checks how PrinterLines places text at columns and handles form feeds, control bytes and a
 * failing printer. Text may be held back, so the layout tests flush before they compare the sink.
 */
#include "print/printer_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "printer_fakes.h"

namespace calvo {

namespace {

TEST(PrinterLinesTest, ColumnsAreReachedByBlanksAndAFullLineMovesToTheNext) {
  // After five characters column 6 is next and nothing is added; after six it is already taken, so
  // a line end and five blanks follow.
  struct Case {
    const char* name;
    std::string written;  // already on the line
    int column;
    std::string expected;  // what the column then adds
  } cases[] = {
      {"from the start", "", 10, std::string(9, ' ')},
      {"exactly there", "12345", 6, ""},
      {"text reaches the column", "123456", 6, "\r\n" + std::string(5, ' ')},
      {"text past the column", "1234567890", 3, "\r\n  "},
      {"column 1 on a fresh line", "", 1, ""},
  };
  for (const Case& c : cases) {
    std::string sink;
    MemoryPrinter printer(&sink);
    PrinterLines out(printer);
    out.Text(c.written);
    out.Column(c.column);
    out.Flush();
    EXPECT_EQ(sink, c.written + c.expected) << c.name;
  }
}

TEST(PrinterLinesTest, FormFeedIsALineOfItsOwnAndControlBytesTakeNoColumn) {
  std::string sink;
  MemoryPrinter printer(&sink);
  PrinterLines out(printer);
  out.Text("AB");
  out.FormFeed();
  // These two bytes are not counted, so column 3 still needs two blanks.
  out.Control("\x1bG");
  out.At(3, "X");
  out.EndLine();
  out.Flush();
  EXPECT_EQ(sink, "AB\r\n\f\r\n\x1bG  X\r\n");
}

TEST(PrinterLinesTest, HeldBytesReachThePrinterInOrderAndAFaultIsNotResent) {
  std::string sink;
  FailingPrinter printer(70000, &sink);
  PrinterLines out(printer);
  // With CR LF each line is 80 bytes, so 2000 lines make 160000, well past the 70000 given to the
  // printer.
  const std::string line(78, 'x');
  // More than one block: the first goes out on its own.
  EXPECT_THROW(
      {
        for (int i = 0; i < 2000; ++i) out.Line(line);
        out.Flush();
      },
      PrinterFault);
  ASSERT_GE(sink.size(), 64u * 1024u);
  EXPECT_EQ(sink.substr(0, 80), line + "\r\n");
  EXPECT_NO_THROW(out.Flush());  // nothing held any more
}

}  // namespace

}  // namespace calvo
