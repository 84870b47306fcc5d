/*
 * Draws the file list's window, rows 15 to 24, and reads text memory to see which entries landed
 * where. The machine is a fixture member, so it exists before SetUp starts the console, and
 * TearDown frees the entries while it is still there. Tests first flood the screen with Z where
 * they need to see which cells the drawing touched.
 */
#include "viewer/filescreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "platform/pc/null_presenter.h"
#include "platform/pc/pc.h"
#include "viewer/console.h"

namespace viewer {
namespace {

class ListWindow : public testing::Test {
 protected:
  // Declared before the machine, which is built with it, and so destroyed after it.
  platform::NullPresenter presenter_;
  platform::Machine machine_{platform::MachineOptions{}, presenter_};
  FileList list_;

  void SetUp() override { InitConsole(); }
  void TearDown() override { FreeFileList(list_); }

  // Entries named E1 ... En, each of size n.
  void Fill(int count) {
    for (int i = 1; i <= count; ++i) {
      ShortString entry =
          FormatFileEntry(ShortString{std::string("E").append(std::to_string(i))}, i);
      // An entry block is a length byte followed by the characters, with no ending zero, hence the
      // one extra byte.
      auto* block = static_cast<std::uint8_t*>(platform::dos::Allocate(entry.length + 1u));
      block[0] = entry.length;
      std::memcpy(block + 1, entry.chars.data(), entry.length);
      list_.Slots[i - 1] = block;
    }
    // Slots are overwritten without freeing, so a test that fills twice must call FreeFileList in
    // between.
    list_.Count = static_cast<std::int16_t>(count);
  }
  static std::string Row(int row) {
    std::string text;
    const std::uint8_t* memory = platform::TextMemory();
    for (int column = 0; column < 80; ++column)
      text += static_cast<char>(memory[((row - 1) * 80 + column) * 2]);
    return text;
  }
  // The entry number shown on a row, 0 for a blank row.
  static int Shown(int row) {
    // stoi stops at the first dot, so a row starting with E10 gives 10.
    const std::string text = Row(row);
    if (text[0] != 'E') return 0;
    return std::stoi(text.substr(1));
  }
};

TEST_F(ListWindow, ClampsTopIndexAndDrawsTenRows) {
  // The top entry is held between 1 and count - 9, so that the window stays full: 100 entries
  // allow at most 91, 11 allow 2. With ten or fewer, as with 5, it is always 1.
  struct Case {
    int count, topIn, topOut;
  } cases[] = {
      {0, 1, 1},      {0, -21, 1},   {0, 50, 1},    {5, 2, 1},       {10, 2, 1},
      {10, 1, 1},     {11, 3, 2},    {100, 23, 23}, {100, 78, 78},   {100, 92, 91},
      {100, 113, 91}, {100, -13, 1}, {100, 0, 1},   {800, 778, 778}, {800, 822, 791},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", top " << c.topIn);
    FreeFileList(list_);
    Fill(c.count);
    std::memset(platform::TextMemory(), 'Z', 80 * 25 * 2);
    ConsoleAttr = 0x0B;
    std::int16_t top = static_cast<std::int16_t>(c.topIn);
    DrawListWindow(list_, top);
    EXPECT_EQ(top, c.topOut);
    for (int row = 15; row <= 24; ++row) {
      const int index = c.topOut + row - 15;
      EXPECT_EQ(Shown(row), index <= c.count ? index : 0) << "row " << row;
      // A row still full of Z would also read as 0 in Shown. The attribute in column 80 proves
      // that the row was blanked to its end in the current colour.
      EXPECT_EQ(platform::TextMemory()[((row - 1) * 80 + 79) * 2 + 1], 0x0B) << "row " << row;
    }
    // The rows right above and below the window must be untouched; filling row 24 to column 80
    // must not scroll the screen.
    EXPECT_EQ(Row(14), std::string(80, 'Z'));
    EXPECT_EQ(Row(25), std::string(80, 'Z'));
  }
}

TEST_F(ListWindow, EntriesStandFromColumnOneWithSizesInColumn16) {
  Fill(12);
  std::int16_t top = 1;
  DrawListWindow(list_, top);
  EXPECT_EQ(Row(15), "E1" + std::string(13, '\xFA') + "1" + std::string(64, ' '));
  EXPECT_EQ(Row(24), "E10" + std::string(12, '\xFA') + "10" + std::string(63, ' '));
}

TEST_F(ListWindow, ControlBytesInNamesShowAsGlyphs) {
  // LF, CR, BS, BEL, TAB and ESC: each once moved the cursor or rang.
  const std::string name = "A\nB\rC\bD\aE\tF\x1b.ANS";
  ShortString entry = FormatFileEntry(ShortString{name}, 7);
  auto* block = static_cast<std::uint8_t*>(platform::dos::Allocate(entry.length + 1u));
  block[0] = entry.length;
  std::memcpy(block + 1, entry.chars.data(), entry.length);
  list_.Slots[0] = block;
  list_.Count = 1;
  std::memset(platform::TextMemory(), 'Z', 80 * 25 * 2);
  std::int16_t top = 1;
  DrawListWindow(list_, top);
  // WriteText acts on LF, CR, BS and BEL, so the window has to put such names on the screen
  // another way. The 16-byte name, 3 dots and 1 digit must stand as 20 plain cells.
  EXPECT_EQ(Row(15), std::string(reinterpret_cast<const char*>(entry.chars.data()), entry.length) +
                         std::string(80 - entry.length, ' '));
  EXPECT_EQ(Row(15).substr(0, name.size()), name);
  EXPECT_EQ(Row(16), std::string(80, ' '));
  EXPECT_EQ(Row(25), std::string(80, 'Z'));
}

}  // namespace
}  // namespace viewer
