// What the interpreter and loader draw on the sample art and on generated
// and random input, pinned as digests of the whole canvas and its state, so
// that a faster parser can be proven to draw exactly what the plain one did.
// The digests were taken from the byte-at-a-time interpreter.
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/temp_directory.h"
#include "tests/viewer/canvas_fixture.h"
#include "viewer/ansi.h"

namespace viewer {
namespace {

// FNV-1a over the 32000 canvas bytes, then the cursor, HighestRow and attribute.
std::uint64_t CanvasDigest() {
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&](std::uint64_t byte) { hash = (hash ^ (byte & 0xFF)) * 1099511628211ull; };
  const std::uint8_t* cells = platform::TextMemory();
  for (std::size_t i = 0; i < 2 * kCanvasCells; ++i) add(cells[i]);
  for (std::uint32_t value :
       {std::uint32_t{TextCanvas.CursorColumn}, TextCanvas.CursorRow, TextCanvas.HighestRow,
        std::uint32_t{TextCanvas.CanvasAttribute}, std::uint32_t{TextCanvas.BoldFlag},
        std::uint32_t{TextCanvas.BlinkFlag}}) {
    for (int shift = 0; shift < 32; shift += 8) add(value >> shift);
  }
  return hash;
}

// The kinds of generated input. Raw mt19937 output only, so that every
// standard library generates the same bytes.
enum class Kind { AnyBytes, SequenceAlphabet, Art, LongParameters };

std::string Generate(Kind kind, std::uint32_t seed, std::size_t bytes) {
  std::mt19937 random(seed);
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  // One statement per pick: the order of operands within an expression is unspecified.
  auto number = [&](std::uint32_t n) { return std::to_string(pick(n)); };
  std::string out;
  while (out.size() < bytes) {
    switch (kind) {
      case Kind::AnyBytes: {
        const auto byte = static_cast<char>(pick(256));
        out.push_back(byte == '\f' && pick(8) != 0 ? '\x1b' : byte);
        break;
      }
      case Kind::SequenceAlphabet: {
        static const char kAlphabet[] = "\x1b\x1b\x1b[[[[0123456789;;;;HfABCDmsuhx?\r\r\n\t";
        const std::uint32_t r = pick(100);
        if (r == 0) {
          out += pick(2) == 0 ? "\f" : "\x1b[2J";  // erases: rare, or they hide the rest
        } else if (r < 70) {
          out.push_back(kAlphabet[pick(sizeof kAlphabet - 1)]);
        } else {
          out.push_back(static_cast<char>(pick(256)));
        }
        break;
      }
      case Kind::Art: {
        static const char* const kFinals = "HfABCDmsuu";
        switch (pick(8)) {
          case 0:
            out += "\x1b[" + number(48);
            out += ";" + number(48) + "m";
            break;
          case 1:
            out += "\x1b[" + number(30);
            out += kFinals[pick(10)];
            break;
          case 2:
            out += "\x1b[" + number(300);
            out += ";" + number(300) + "H";
            break;
          case 3: out += pick(4) == 0 ? "\r\n" : "\t"; break;
          default:
            for (std::uint32_t n = 1 + pick(40); n > 0; --n) {
              out.push_back(static_cast<char>(pick(3) == 0 ? 0xB0 + pick(4) : 0x20 + pick(0xE0)));
            }
        }
        break;
      }
      case Kind::LongParameters: {
        out += "\x1b[";
        for (std::uint32_t n = pick(400); n > 0; --n) {
          out.push_back(pick(4) == 0 ? ';' : static_cast<char>('0' + pick(10)));
        }
        out.push_back("mHABCDsu"[pick(8)]);
        out += std::string(pick(20), static_cast<char>(0xDB));
        if (pick(3) == 0) out += "\r\n";
        break;
      }
    }
  }
  // Ctrl-Z ends a loaded text: keep it out of all but the last tenth.
  for (std::size_t i = 0; i < out.size() * 9 / 10; ++i) {
    if (out[i] == '\x1a') out[i] = '\x1b';
  }
  return out;
}

struct Case {
  Kind kind;
  std::uint32_t seed;
  std::size_t bytes;
  std::uint64_t loaded;  // after LoadAnsiFile
  std::uint64_t fed;     // after the same bytes through FeedByte, CR as EndLine
};

// Loaded one after the other, so attributes carry over as in the viewer.
const Case kCases[] = {
    {Kind::AnyBytes, 1, 20000, 0x0e5216f5a9d4eaebull, 0xc9593abc3d0d8d7bull},
    {Kind::AnyBytes, 2, 3000, 0xcb21c66a170eb145ull, 0x7d0fc4416b5e4bebull},
    {Kind::AnyBytes, 3, 70000, 0x35d2ba190d325d7eull, 0x6c5d767d12f29ca7ull},
    {Kind::SequenceAlphabet, 4, 20000, 0x5e79593c249c98b6ull, 0x612633a51937e967ull},
    {Kind::SequenceAlphabet, 5, 5000, 0x8e02a372777dece2ull, 0x2b0c6f218e853e42ull},
    {Kind::SequenceAlphabet, 6, 40000, 0x35a5aaed856285faull, 0xd7e32789c8f0c110ull},
    {Kind::SequenceAlphabet, 7, 300, 0xfa43447ec57a965cull, 0x74b1e63427ef7465ull},
    {Kind::Art, 8, 30000, 0x0a1a28b4e12701c1ull, 0xb2347d4f91934201ull},
    {Kind::Art, 9, 8000, 0x128daf24e1ac84ceull, 0x847045a65325c3a6ull},
    {Kind::Art, 10, 60000, 0xb10f7425d99cd7efull, 0xe60a094695538dfcull},
    {Kind::LongParameters, 11, 20000, 0x6e4b6e4a2ac24595ull, 0x302750c48ce721bdull},
    {Kind::LongParameters, 12, 6000, 0x839914a73611fe85ull, 0xaf71e2521c1a99c9ull},
    {Kind::AnyBytes, 13, 1, 0x8d90e87b7f4e6d91ull, 0x974ea9d565971340ull},
    {Kind::AnyBytes, 15, 500, 0x60e5ecc9656dd1c3ull, 0x6997ef63cd73bc31ull},
    {Kind::AnyBytes, 16, 1500, 0x52ec40cf58ade8bfull, 0xcdce2a99d3c485b1ull},
    {Kind::SequenceAlphabet, 17, 1000, 0x03e006b5d1ede68full, 0xd25cce1c0eef6b1cull},
    {Kind::Art, 18, 2000, 0x0ef45f77ee17f008ull, 0x63223819ed7be176ull},
    {Kind::SequenceAlphabet, 14, 2, 0x9af484dad84d7fc6ull, 0xcd0b303302b92508ull},
};

class Golden : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    ASSERT_TRUE(directory_.Entered());
  }
  testsupport::TemporaryCurrentDirectory directory_{"golden-"};
};

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(value));
  return text;
}

TEST_F(Golden, GeneratedInputDrawsAsBefore) {
  std::ostringstream table;  // printed on a mismatch, to renew the digests by hand
  bool same = true;
  for (const Case& c : kCases) {
    const std::string bytes = Generate(c.kind, c.seed, c.bytes);
    std::ofstream("GEN.ANS", std::ios::binary) << bytes;
    LoadAnsiFile(ShortString{"GEN.ANS"});
    const std::uint64_t loaded = CanvasDigest();

    AnsiInterpreter interpreter;
    for (const char byte : bytes) {
      if (byte == '\r') {
        EndLine(interpreter);
      } else {
        FeedByte(interpreter, static_cast<std::uint8_t>(byte));
      }
    }
    const std::uint64_t fed = CanvasDigest();
    EXPECT_TRUE(NothingBeyondCanvas()) << "seed " << c.seed;
    same = same && loaded == c.loaded && fed == c.fed;
    static const char* const kKindNames[] = {"AnyBytes", "SequenceAlphabet", "Art",
                                             "LongParameters"};
    table << "    {Kind::" << kKindNames[static_cast<int>(c.kind)] << ", " << c.seed << ", "
          << c.bytes << ", " << Hex(loaded) << ", " << Hex(fed) << "},\n";
  }
  EXPECT_TRUE(same) << table.str();
}

TEST_F(Golden, SampleArtDrawsAsBefore) {
  struct Sample {
    const char* name;
    std::uint64_t digest;
  };
  const Sample samples[] = {
      {"SUNSET.ANS", 0xf59a454a3e66cad5ull},
      {"TRICKS.ANS", 0x068ff238ceab9d5aull},
      {"LOGO.ANS", 0x13dc43eb12cf92cfull},
  };
  for (const Sample& sample : samples) {
    std::ifstream in(std::string(SOURCE_DIR) + "/examples/" + sample.name, std::ios::binary);
    ASSERT_TRUE(in) << sample.name;
    std::ofstream(sample.name, std::ios::binary) << in.rdbuf();
    LoadAnsiFile(ShortString{sample.name});
    EXPECT_EQ(Hex(CanvasDigest()), Hex(sample.digest)) << sample.name;
  }
}

}  // namespace
}  // namespace viewer
