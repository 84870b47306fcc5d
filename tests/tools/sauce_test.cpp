#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sauce_fonts.h"
#include "tools/sauce.h"

namespace tools {
namespace {

std::string Padded(const std::string& text, std::size_t width, char pad = ' ') {
  return (text + std::string(width, pad)).substr(0, width);
}

std::string Word(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Dword(std::uint32_t value) {
  return Word(static_cast<std::uint16_t>(value)) + Word(static_cast<std::uint16_t>(value >> 16));
}

struct Fields {
  std::string version = "00";
  std::string date = "19960401";
  std::uint32_t size = 4;
  std::uint8_t dataType = 1, fileType = 1;
  std::uint16_t width = 80;
  std::uint8_t comments = 0, flags = 0;
  std::string font = "IBM VGA";
};

std::string Record(const Fields& f) {
  std::string r = "SAUCE" + f.version + Padded("Sunset", 35) + Padded("Ada", 20) +
                  Padded("RIrI", 20) + Padded(f.date, 8) + Dword(f.size) +
                  static_cast<char>(f.dataType) + static_cast<char>(f.fileType) + Word(f.width) +
                  Word(25) + Word(0) + Word(0) + static_cast<char>(f.comments) +
                  static_cast<char>(f.flags) + Padded(f.font, 22, '\0');
  return r;
}

SauceResult Parse(const std::string& file) {
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  return ParseSauce(bytes, bytes.size());
}

TEST(Sauce, ReadsEveryFieldOfAGoodRecord) {
  Fields f;
  f.flags = 0x01;
  f.comments = 2;
  const std::string file = "art\x1a" + std::string("COMNT") + Padded("first line", 64) +
                           Padded("second", 64) + Record(f);
  const SauceResult sauce = Parse(file);
  ASSERT_EQ(sauce.status, SauceStatus::Found) << sauce.problem;
  const SauceRecord& s = sauce.record;
  EXPECT_EQ(s.title, "Sunset");
  EXPECT_EQ(s.author, "Ada");
  EXPECT_EQ(s.group, "RIrI");
  EXPECT_EQ(s.date, "19960401");
  EXPECT_EQ(s.DataTypeName(), "character");
  EXPECT_EQ(s.Width(), 80);
  EXPECT_TRUE(s.IceColours());
  EXPECT_EQ(s.fontName, "IBM VGA");
  EXPECT_EQ(s.comments, (std::vector<std::string>{"first line", "second"}));
}

TEST(Sauce, ReportsTruncatedAndLyingRecordsWithoutReadingPastTheFile) {
  struct Case {
    const char* what;
    std::string file;
    SauceStatus status;
    const char* problem;
  };
  Fields tooManyComments;
  tooManyComments.comments = 200;  // 12,805 bytes claimed in a 132-byte file
  Fields missingBlock;
  missingBlock.comments = 1;
  Fields hugeSize;
  hugeSize.size = 0xFFFFFFFF;
  Fields badDate;
  badDate.date = "1996-4-1";
  Fields newVersion;
  newVersion.version = "01";
  Fields allNines, thirtiethOfFebruary, leapDay, centuryNoLeap;
  allNines.date = "99999999";
  thirtiethOfFebruary.date = "19960230";
  leapDay.date = "19960229";
  centuryNoLeap.date = "19000229";
  const Case cases[] = {
      {"no record", "plain art\x1a", SauceStatus::None, ""},
      {"shorter than a record", "SAUCE00 title", SauceStatus::None, ""},
      {"record cut short at the front", Record({}).substr(10), SauceStatus::None, ""},
      {"comment lines beyond the file", "art\x1a" + Record(tooManyComments), SauceStatus::Bad,
       "too short"},
      {"comment lines without a block", std::string(100, 'x') + Record(missingBlock),
       SauceStatus::Bad, "no comment block"},
      {"file size larger than the file", "art\x1a" + Record(hugeSize), SauceStatus::Bad,
       "file size"},
      {"date that is no date", "art\x1a" + Record(badDate), SauceStatus::Bad, "date"},
      {"digits that are no day", "art\x1a" + Record(allNines), SauceStatus::Bad, "no day"},
      {"a day February lacks", "art\x1a" + Record(thirtiethOfFebruary), SauceStatus::Bad,
       "no day"},
      {"a century that is no leap year", "art\x1a" + Record(centuryNoLeap), SauceStatus::Bad,
       "no day"},
      {"a leap day", "art\x1a" + Record(leapDay), SauceStatus::Found, ""},
      {"unknown version", "art\x1a" + Record(newVersion), SauceStatus::Bad, "version"},
  };
  for (const Case& c : cases) {
    const SauceResult sauce = Parse(c.file);
    EXPECT_EQ(sauce.status, c.status) << c.what;
    EXPECT_NE(sauce.problem.find(c.problem), std::string::npos) << c.what << ": " << sauce.problem;
  }
}

TEST(Sauce, PrintsTextAndJsonThatSayWhatIsWrong) {
  Fields f;
  f.comments = 1;
  SauceResult sauce = Parse(std::string(80, 'x') + Record(f));
  ASSERT_EQ(sauce.status, SauceStatus::Bad);
  const std::string text = SauceAsText("A.ANS", sauce);
  EXPECT_EQ(text.rfind("A.ANS:\n  bad SAUCE record: ", 0), 0u) << text;
  EXPECT_NE(text.find("  title: Sunset\n"), std::string::npos);
  EXPECT_NE(text.find("  width: 80\n"), std::string::npos);

  sauce.record.title = "say \"hi\"\\\x01";
  const std::string json = SauceAsJson("A.ANS", sauce);
  EXPECT_NE(json.find("\"problem\":\"says 1 comment lines but has no comment block\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"title\":\"say \\\"hi\\\"\\\\\\u0001\""), std::string::npos) << json;
  EXPECT_EQ(json.back(), '\n');
  EXPECT_EQ(SauceAsJson("B.ANS", SauceResult{}), "{\"file\":\"B.ANS\",\"sauce\":null}\n");
}

// The fonts we draw are named as SAUCE names them; --info says which names
// we don't have and what they are drawn with instead.
TEST(Sauce, FontNamesWeDrawAndTheOnesWeDoNot) {
  const struct {
    std::string name;
    std::optional<platform::PcFont> font;
    std::string drawn;
  } cases[] = {
      {"IBM VGA", platform::PcFont::Vga, "IBM VGA"},
      {"IBM VGA 437", platform::PcFont::Vga, "IBM VGA"},
      {"ibm vga50", platform::PcFont::Cga, "IBM VGA50"},
      {"IBM EGA", platform::PcFont::Ega, "IBM EGA"},
      {"IBM EGA43 437", platform::PcFont::Cga, "IBM EGA43"},
      {"IBM VGA 850", std::nullopt, "IBM VGA"},    // another code page
      {"IBM VGA25G", std::nullopt, "IBM VGA"},     // the 8 x 19 of 640 x 480 graphics
      {"Amiga Topaz 1", std::nullopt, "IBM VGA"},
      {"IBM VGA4370", std::nullopt, "IBM VGA"},
      {"", std::nullopt, "IBM VGA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PcFontNamed(c.name), c.font) << c.name;
    EXPECT_EQ(DrawnFontName(c.name), c.drawn) << c.name;
    Fields f;
    f.font = c.name;
    const SauceResult sauce = Parse("art\x1a" + Record(f));
    ASSERT_EQ(sauce.status, SauceStatus::Found) << c.name;
    const std::string text = SauceAsText("A.ANS", sauce);
    const std::string line =
        "  font: " + c.name +
        (c.font || c.name.empty() ? "" : " (not one we have: drawn with IBM VGA)") + "\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_NE(SauceAsJson("A.ANS", sauce).find("\"fontDrawn\":\"" + c.drawn + "\""),
              std::string::npos)
        << c.name;
  }
}

}  // namespace
}  // namespace tools
