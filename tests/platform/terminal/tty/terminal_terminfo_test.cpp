#include "platform/terminal/tty/terminal_terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/temp_directory.h"

namespace platform {
namespace {

// Entries compiled by tic into a private database, so that the test does
// not depend on the machine's.
TEST(TerminalTerminfo, EntriesAreRead) {
  testsupport::TemporaryCurrentDirectory directory("terminfo-test-");
  ASSERT_TRUE(directory.Entered());
  std::ofstream("entries.src") << "t-direct|direct colour,\n  colors#0x1000000, RGB,\n"
                                  "t-tc|tmux's flag,\n  colors#256, Tc,\n"
                                  "t-256|a palette,\n  colors#256,\n"
                                  "t-mono|no colour,\n  cr=\\r,\n";
  if (std::system("tic -x -o terminfo entries.src 2>/dev/null") != 0) {
    GTEST_SKIP() << "no tic";
  }
  const char* before = std::getenv("TERMINFO");
  const std::string saved = before ? before : "";
  ::setenv("TERMINFO", "terminfo", 1);
  struct Case {
    const char* term;
    int colours;
    bool direct;
  };
  for (const Case& c :
       {Case{"t-direct", 16777216, true}, Case{"t-tc", 256, true}, Case{"t-256", 256, false},
        Case{"t-mono", 0, false}, Case{"t-missing", -1, false}, Case{"", -1, false}}) {
    SCOPED_TRACE(c.term);
    const TerminfoColours found = ReadTerminfoColours(c.term);
    EXPECT_EQ(found.colours, c.colours);
    EXPECT_EQ(found.direct, c.direct);
  }
  if (before) {
    ::setenv("TERMINFO", saved.c_str(), 1);
  } else {
    ::unsetenv("TERMINFO");
  }
}

}  // namespace
}  // namespace platform
