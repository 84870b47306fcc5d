#include "platform/dos/dos_aliases.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "tests/platform/dos/dos_fixture.h"

namespace platform::dos {
namespace {

std::vector<std::string> Listed() {
  std::vector<std::string> names;
  SearchRecord record;
  for (Error e = FindFirst("*.*", kAttributeHidden, record); e == kNoError; e = FindNext(record)) {
    names.push_back(record.name);
  }
  return names;
}

std::string ContentOf(const std::string& dosName) {
  Handle handle = 0;
  if (OpenForReading(dosName, handle) != kNoError) return "(not opened)";
  char buffer[64];
  std::uint16_t done = 0;
  ReadFile(handle, buffer, sizeof buffer, done);
  CloseFile(handle);
  return std::string(buffer, done);
}

const std::string kLong41 = std::string(37, 'x') + ".ans";  // exactly what the prompt takes

// Names the prompt can't take go by a short alias in the list and open by
// it in any case; the others keep their own names.
TEST_F(DosDirectory, NamesThePromptCannotTakeGoByShortAliases) {
  struct Case {
    std::string host;
    std::string listed;
  };
  const Case cases[] = {
      {"A long name for a picture of the sunset.ans", "ALONGN~2.ANS"},
      {"A long name for a picture of the sunrise.ans", "ALONGN~1.ANS"},
      {"ALONGN~3.ANS", "ALONGN~3.ANS"},  // a real name: the next alias skips it
      {"A long name for a picture of the sunspots.ans", "ALONGN~4.ANS"},
      {"bad\xFF.ans", "bad\xFF.ans"},         // not UTF-8: typed as its own glyphs
      {"\xE6\x97\xA5 sun.ans", "SUN~1.ANS"},  // a character code page 437 lacks
      {"tab\there.ans", "TABHER~1.ANS"},      // a control code
      {"star*.ans", "STAR~1.ANS"},
      {"\\lead.ans", "LEAD~1.ANS"},  // not the root's
      {"trail\\", "TRAIL~1"},
      {"..\\up.ans", "UP~1.ANS"},        // not the parent's
      {"in\\side.ans", "in\\side.ans"},  // no wildcard opens
      {".a hidden name longer than the forty one of the prompt", "AHIDDE~1"},
      {"caf\u00E9.ans", "caf\x82.ans"},  // code page 437 has it
      {kLong41, kLong41},
      {"x" + kLong41, "XXXXXX~1.ANS"},
  };
  for (const Case& c : cases) Write(c.host, c.host.substr(0, 20));
  std::vector<std::pair<std::string, std::string>> byHost;
  for (const Case& c : cases) byHost.emplace_back(c.host, c.listed);
  std::sort(byHost.begin(), byHost.end());
  std::vector<std::string> listedInOrder;
  for (const auto& [host, listed] : byHost) listedInOrder.push_back(listed);
  EXPECT_EQ(Listed(), listedInOrder);

  for (const Case& c : cases) {
    EXPECT_EQ(ContentOf(c.listed), c.host.substr(0, 20)) << c.listed;
  }
  EXPECT_EQ(ContentOf("alongn~2.ans"), cases[0].host.substr(0, 20));
  // The same names, the same aliases: another look changes nothing.
  EXPECT_EQ(Listed(), listedInOrder);
}

// Two host names with one DOS form (the raw byte 82h, and UTF-8 e acute,
// which is 82h in code page 437) each go by an alias of their own, listed
// once and opening their own file; the render tool loads each by it.
TEST_F(DosDirectory, NamesWithOneDosFormEachGetAnAlias) {
  Write("caf\x82.ans", "raw byte");
  Write("caf\u00E9.ans", "utf-8");
  Write("other.ans", "other");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"CAF~1.ANS", "CAF~2.ANS", "other.ans"}));
  EXPECT_EQ(ContentOf("CAF~1.ANS"), "raw byte");
  EXPECT_EQ(ContentOf("caf~2.ans"), "utf-8");
  EXPECT_EQ(ListedName("caf\x82.ans"), "CAF~1.ANS");
  EXPECT_EQ(ListedName("caf\u00E9.ans"), "CAF~2.ANS");
  EXPECT_EQ(ListedName("other.ans"), "other.ans");
}

// Names of plain ASCII are their own DOS forms.
std::vector<std::string> DosNamesOf(const std::vector<std::string>& names) {
  return platform::dos::DosNamesOf(names, names);
}

TEST(DosAliases, NumbersFollowTheHostNamesNotTheirOrderInTheDirectory) {
  const std::vector<std::string> names = {"second long name of the collection of art.ans",
                                          "first long name of the collection of art.ans", "x"};
  const std::vector<std::string> reversed(names.rbegin(), names.rend());
  EXPECT_EQ(DosNamesOf(names), (std::vector<std::string>{"SECOND~1.ANS", "FIRSTL~1.ANS", "x"}));
  EXPECT_EQ(DosNamesOf(reversed), (std::vector<std::string>{"x", "FIRSTL~1.ANS", "SECOND~1.ANS"}));

  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i)
    many.push_back("the same start of a very long name, number " + std::to_string(10 + i));
  const auto aliases = DosNamesOf(many);
  EXPECT_EQ(aliases[0], "THESAM~1");
  EXPECT_EQ(aliases[9], "THESA~10");
  EXPECT_EQ(aliases[11], "THESA~12");
}

}  // namespace
}  // namespace platform::dos
