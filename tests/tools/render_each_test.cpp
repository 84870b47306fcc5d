#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/pack_writer.h"
#include "tests/tools/png_reader.h"
#include "tests/tools/render_tool_fixture.h"
#include "tools/art_pack.h"
#include "tools/member_path.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

using Each = RenderTool;

std::string SauceWithIce() {
  std::string r = "SAUCE00" + std::string(35 + 20 + 20, ' ') + "20261222";
  r += std::string("\x05\x00\x00\x00", 4);  // file size
  r += std::string("\x01\x01\x50\x00\x19\x00\x00\x00\x00\x00", 10);
  r += std::string("\x00\x01", 2);  // no comments; iCE colours
  r += std::string(22, '\0');
  return r;
}

std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(Each, RendersEveryMemberOfAPackUnderThePacksName) {
  WriteZip(Path("PACK.ZIP"), {{"GOOD.ANS", "\x1b[1;31mred\r\n"},
                              {"EMPTY.ANS", ""},
                              {"BINARY.DAT", std::string("\x00\xff\x1b[\x9b\x07\x08", 7)},
                              {"ICE.ANS", "\x1b[5;44mX\x1a" + SauceWithIce()},
                              {"../../ESCAPE.ANS", "up"},
                              {"group/NESTED.ANS", "n"}});
  std::string out;
  ASSERT_EQ(Run("--each " + Path("out") + " " + Path("PACK.ZIP"), out), 0) << Error();
  EXPECT_EQ(FilesUnder(Path("out")),
            (std::vector<std::string>{"PACK/BINARY.DAT.png", "PACK/EMPTY.ANS.png",
                                      "PACK/ESCAPE.ANS.png", "PACK/GOOD.ANS.png",
                                      "PACK/ICE.ANS.png", "PACK/group/NESTED.ANS.png"}));
  EXPECT_FALSE(fs::exists(Path("ESCAPE.ANS.png")));
  const auto good = testing_png::ReadPng(Path("out/PACK/GOOD.ANS.png"));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->width, 640);
  EXPECT_NE(Error().find("6 rendered, 0 skipped, 0 failed (of 6 files)"), std::string::npos) << Error();
}

TEST_F(Each, APackOfMixedFormatsNamesWhatIsNoArtAsSkipped) {
  std::string xbin = "XBIN\x1A" + std::string("\x01\x00\x01\x00\x10\x00", 6) + "A\x1F";
  WriteZip(Path("MIXED.ZIP"), {{"ART.ANS", "\x1b[1;31mred\r\n"},
                               {"ONE.XB", xbin},
                               {"CUT.XB", xbin.substr(0, 8)},
                               {"LOGO.GIF", "GIF89a\x01\x00\x01\x00"},
                               {"SHOT.PNG", "\x89PNG\r\n\x1A\n...."},
                               {"VIEWER.EXE", "MZ\x90\x00"}});
  std::string out;
  EXPECT_EQ(Run("--each " + Path("out") + " " + Path("MIXED.ZIP"), out), 1);
  EXPECT_EQ(FilesUnder(Path("out")),
            (std::vector<std::string>{"MIXED/ART.ANS.png", "MIXED/ONE.XB.png"}));
  const std::string said = Error();
  EXPECT_NE(said.find("MIXED.ZIP:LOGO.GIF: skipped: a GIF image"), std::string::npos) << said;
  EXPECT_NE(said.find("MIXED.ZIP:SHOT.PNG: skipped: a PNG image"), std::string::npos) << said;
  EXPECT_NE(said.find("MIXED.ZIP:VIEWER.EXE: skipped: a DOS or Windows program"),
            std::string::npos) << said;
  EXPECT_NE(said.find("MIXED.ZIP:CUT.XB: XBin: header cut short"), std::string::npos) << said;
  EXPECT_NE(said.find("2 rendered, 3 skipped, 1 failed (of 6 files)"), std::string::npos) << said;
}

TEST_F(Each, EachFileStartsOnAFreshCanvasAndAttribute) {
  Write("a.ans", "\x1b[1;44mcolour left set, no reset");
  Write("b.ans", "plain");
  std::string alone;
  ASSERT_EQ(Run("--bin " + Path("b.ans"), alone), 0);
  std::string out;
  ASSERT_EQ(Run("--each " + Path("out") + " --bin --jobs 1 " + Path("a.ans") + " " + Path("b.ans"),
                out),
            0)
      << Error();
  std::ifstream in(Path("out/b.ans.bin"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), alone);
}

TEST_F(Each, AWalkReportsBrokenFilesByNameAndGoesOn) {
  fs::create_directories(Path("art/sub"));
  fs::create_directories(Path("art/.hidden"));
  Write("art/ONE.ANS", "one");
  Write("art/sub/TWO.ANS", "two");
  Write("art/.hidden/NO.ANS", "skipped");
  fs::create_symlink(Path("nowhere.ans"), Path("art/DANGLING.ANS"));
  ASSERT_EQ(::mkfifo(Path("art/FIFO.ANS").c_str(), 0600), 0);
  WriteZip(Path("art/BAD.ZIP"), {});
  std::ofstream(Path("art/BAD.ZIP"), std::ios::binary | std::ios::trunc) << "PK not a zip";
  std::string out;
  EXPECT_EQ(Run("--each " + Path("out") + " --text " + Path("art"), out), 1);
  const std::string error = Error();
  EXPECT_NE(error.find("art/DANGLING.ANS: no such file"), std::string::npos) << error;
  EXPECT_NE(error.find("art/FIFO.ANS: not a readable regular file"), std::string::npos) << error;
  EXPECT_NE(error.find("art/BAD.ZIP: cannot read the pack"), std::string::npos) << error;
  EXPECT_NE(error.find("2 rendered, 0 skipped, 3 failed (of 5 files)"), std::string::npos) << error;
  EXPECT_EQ(FilesUnder(Path("out")), (std::vector<std::string>{"art/ONE.ANS.txt", "art/sub/TWO.ANS.txt"}));
}

TEST_F(Each, IceColoursMakeTheBlinkBitABrightBackground) {
  Write("ice.ans", "\x1b[5;44m ");  // blinking, blue background
  WriteZip(Path("auto.zip"), {{"SAUCED.ANS", "\x1b[5;44m \x1a" + SauceWithIce()},
                              {"PLAIN.ANS", "\x1b[5;44m "}});
  std::string out;
  struct Case {
    std::string arguments, picture;
    std::uint32_t background;
  };
  const std::uint32_t blue = 0xFF0000AA, brightBlue = 0xFF5555FF;
  for (const Case& c : {Case{"--png " + Path("off.png") + " " + Path("ice.ans"), "off.png", blue},
                        Case{"--ice --png " + Path("on.png") + " " + Path("ice.ans"), "on.png",
                             brightBlue},
                        Case{"--each " + Path("out") + " --ice=auto " + Path("auto.zip"),
                             "out/auto/SAUCED.ANS.png", brightBlue},
                        Case{"--each " + Path("out") + " --ice=auto " + Path("auto.zip"),
                             "out/auto/PLAIN.ANS.png", blue}}) {
    ASSERT_EQ(Run(c.arguments, out), 0) << c.arguments << Error();
    const auto picture = testing_png::ReadPng(Path(c.picture));
    ASSERT_TRUE(picture) << c.picture;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) EXPECT_EQ(picture->At(x, y), c.background) << c.picture << y;
    }
  }
  ASSERT_EQ(Run("--ice " + Path("ice.ans"), out), 0);
  EXPECT_EQ(out.rfind("\x1b[0;38;2;170;170;170;48;2;85;85;255m ", 0), 0u);
}

TEST_F(Each, InfoPrintsEachRecordAndFlagsBadOnes) {
  Write("good.ans", "\x1b[5;44mX\x1a" + SauceWithIce());
  Write("none.ans", "no record");
  std::string lying = "x" + SauceWithIce();
  lying[lying.size() - 128 + 104] = 9;  // nine comment lines that are not there
  Write("lying.ans", lying);
  std::string out;
  EXPECT_EQ(Run("--info --json " + Path("good.ans") + " " + Path("none.ans") + " " +
                    Path("lying.ans") + " " + Path("missing.ans"),
                out),
            1);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;
  EXPECT_NE(out.find("\"iceColours\":true"), std::string::npos) << out;
  EXPECT_NE(out.find("none.ans\",\"format\":\"ANSI\",\"sauce\":null"), std::string::npos) << out;
  EXPECT_NE(out.find("\"problem\":\"says 9 comment lines"), std::string::npos) << out;
  EXPECT_NE(out.find("missing.ans\",\"problem\":\"no such file\""), std::string::npos) << out;
}

TEST_F(Each, InfoLooksInsidePacksAndSaysTheFlagsInWords) {
  std::string sauce = SauceWithIce();
  sauce[128 - 23] = 0x01 | 0x04 | 0x08;  // iCE, 9-pixel letters, legacy aspect
  WriteZip(Path("INFO.ZIP"), {{"WIDE.ANS", "wide!\x1a" + sauce}, {"LOGO.GIF", "GIF89a"}});
  std::string out;
  EXPECT_EQ(Run("--info " + Path("INFO.ZIP"), out), 0) << Error();
  EXPECT_NE(out.find("INFO.ZIP:WIDE.ANS:\n  format: ANSI\n"), std::string::npos) << out;
  EXPECT_NE(out.find("flags: 13 (iCE colours, 9-pixel letters, legacy aspect ratio (tall pixels))"),
            std::string::npos) << out;
  EXPECT_NE(out.find("INFO.ZIP:LOGO.GIF:\n  format: not art (a GIF image)\n  no SAUCE record"),
            std::string::npos) << out;
}

TEST(ArtPack, MemberPathsStayInsideTheOutput) {
  const std::pair<const char*, const char*> cases[] = {
      {"A.ANS", "A.ANS"},           {"/etc/passwd", "etc/passwd"}, {"../../x", "x"},
      {"a/./b/../c", "a/b/c"},      {"dir\\FILE.ANS", "dir/FILE.ANS"}, {"..", "unnamed"},
      {"", "unnamed"},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeMemberPath(name), safe) << name;
  EXPECT_TRUE(IsArtPack("ART.ZIP"));
  EXPECT_TRUE(IsArtPack("x.tar.gz"));
  EXPECT_FALSE(IsArtPack("ZIP.ANS"));
}

}  // namespace
}  // namespace tools
