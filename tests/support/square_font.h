// A TrueType pixel font made here, for the reader's tests and the fuzz seeds:
// every glyph an outline of squares on the pixel grid (a rectangle for each
// run of set pixels on a line), as fonts-pc's are. Tables: head, hhea, maxp,
// cmap (format 4, the Unicode characters of code page 437), loca, glyf, hmtx.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/cp437.h"

namespace testsupport {

struct SquareFontShape {
  int width = 8;    // the advance in pixels: 8, or 9 for 9-dot cells
  int height = 16;  // lines a glyph
  int ascent = 12;  // lines above the baseline
  int unit = 128;   // font units a pixel
  int unitsPerEm = 2048;
  bool longOffsets = false;  // loca of 32-bit offsets, else 16-bit halves where they reach
  int longMetrics = 0;  // glyphs with their own advance in hmtx (the rest repeat the last); 0: all
  bool ninthColumn = false;  // 9-dot cells: C0h to DFh repeat their eighth column in the ninth
  // Contours added to one code's outline, points in pixels from the origin,
  // y up: damage that lines of bits cannot show.
  std::vector<std::vector<std::pair<int, int>>> extraContours = {};
  int extraCode = 0xDB;
};

// 9-dot cells of 14 lines with every table in its other form: 32-bit loca
// offsets, one advance in hmtx for all glyphs, line graphics' ninth column.
inline SquareFontShape NineDotLongOffsetsShape() {
  return {.width = 9,
          .height = 14,
          .ascent = 11,
          .unit = 64,
          .unitsPerEm = 896,
          .longOffsets = true,
          .longMetrics = 1,
          .ninthColumn = true};
}

namespace squarefont {

inline void Put16(std::vector<std::uint8_t>& out, long value) {
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}
inline void Put32(std::vector<std::uint8_t>& out, long value) {
  Put16(out, (value >> 16) & 0xFFFF);
  Put16(out, value & 0xFFFF);
}
inline void Pad(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

struct Box {
  long xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// One glyph's lines as a simple glyph; empty for a blank one.
inline std::vector<std::uint8_t> Glyph(std::span<const std::uint8_t> lines, bool ninth, bool extra,
                                       const SquareFontShape& shape, Box& box, int& points,
                                       int& contours) {
  struct Point {
    long x, y;
  };
  std::vector<Point> outline;
  std::vector<long> ends;  // each contour's last point
  for (int y = 0; y < shape.height; ++y) {
    const unsigned row =
        unsigned(lines[std::size_t(y)]) << 1 | (ninth ? lines[std::size_t(y)] & 1 : 0);
    const long top = long(shape.ascent - y) * shape.unit, bottom = top - shape.unit;
    for (int x = 0; x < 9;) {
      if (!(row & (0x100u >> x))) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < 9 && (row & (0x100u >> x))) ++x;
      // Clockwise, as TrueType's outer contours go: up the left, down the right.
      const long left = long(from) * shape.unit, right = long(x) * shape.unit;
      outline.insert(outline.end(), {{left, bottom}, {left, top}, {right, top}, {right, bottom}});
      ends.push_back(long(outline.size()) - 1);
    }
  }
  for (const auto& contour : extra ? shape.extraContours : decltype(shape.extraContours){}) {
    for (const auto& [x, y] : contour)
      outline.push_back({long(x) * shape.unit, long(y) * shape.unit});
    ends.push_back(long(outline.size()) - 1);
  }
  std::vector<std::uint8_t> out;
  points = static_cast<int>(outline.size());
  contours = static_cast<int>(ends.size());
  if (outline.empty()) return out;
  box = {outline[0].x, outline[0].y, outline[0].x, outline[0].y};
  for (const Point& p : outline) {
    box = {std::min(box.xMin, p.x), std::min(box.yMin, p.y), std::max(box.xMax, p.x),
           std::max(box.yMax, p.y)};
  }
  Put16(out, long(ends.size()));
  for (const long v : {box.xMin, box.yMin, box.xMax, box.yMax}) Put16(out, v);
  for (const long end : ends) Put16(out, end);
  Put16(out, 0);  // no instructions
  // Flags, and the coordinates as deltas: short with a sign bit, the same, or long.
  std::vector<std::uint8_t> flags, xs, ys;
  Point last{0, 0};
  for (const Point& p : outline) {
    std::uint8_t flag = 0x01;
    const auto delta = [&flag](long d, std::uint8_t shortBit, std::uint8_t sameBit,
                               std::vector<std::uint8_t>& to) {
      if (d == 0) {
        flag |= sameBit;
      } else if (d >= -255 && d <= 255) {
        flag |= shortBit | (d > 0 ? sameBit : 0);
        to.push_back(static_cast<std::uint8_t>(d > 0 ? d : -d));
      } else {
        Put16(to, d);
      }
    };
    delta(p.x - last.x, 0x02, 0x10, xs);
    delta(p.y - last.y, 0x04, 0x20, ys);
    flags.push_back(flag);
    last = p;
  }
  for (std::size_t i = 0; i < flags.size();) {  // runs of a flag as the flag and its repeats
    std::size_t run = 1;
    while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256) ++run;
    if (run == 1) {
      out.push_back(flags[i]);
    } else {
      out.push_back(static_cast<std::uint8_t>(flags[i] | 0x08));
      out.push_back(static_cast<std::uint8_t>(run - 1));
    }
    i += run;
  }
  out.insert(out.end(), xs.begin(), xs.end());
  out.insert(out.end(), ys.begin(), ys.end());
  Pad(out);
  return out;
}

// A format 4 subtable: runs of consecutive characters, each by a delta where
// its glyphs are consecutive too, else by its own glyph indices.
inline std::vector<std::uint8_t> Cmap(const std::map<std::uint32_t, std::uint16_t>& glyphOf) {
  struct Segment {
    std::uint32_t start, end;
    bool byDelta;
  };
  std::vector<Segment> segments;
  for (const auto& [code, glyph] : glyphOf) {
    if (!segments.empty() && segments.back().end + 1 == code) {
      Segment& s = segments.back();
      s.byDelta = s.byDelta && glyphOf.at(s.end) + 1 == glyph;
      s.end = code;
    } else {
      segments.push_back({code, code, true});
    }
  }
  segments.push_back({0xFFFF, 0xFFFF, true});
  const std::size_t count = segments.size();
  std::vector<std::uint8_t> out;
  Put16(out, 4);
  Put16(out, 0);  // the length, below
  Put16(out, 0);
  Put16(out, long(2 * count));
  int power = 1, exponent = 0;
  while (power * 2 <= int(count)) power *= 2, ++exponent;
  Put16(out, 2 * power);
  Put16(out, exponent);
  Put16(out, long(2 * count) - 2 * power);
  for (const Segment& s : segments) Put16(out, s.end);
  Put16(out, 0);
  for (const Segment& s : segments) Put16(out, s.start);
  for (const Segment& s : segments) {
    Put16(out, s.start == 0xFFFF ? 1
               : s.byDelta       ? (glyphOf.at(s.start) - long(s.start)) & 0xFFFF
                                 : 0);
  }
  std::vector<std::uint16_t> indices;
  for (std::size_t i = 0; i < count; ++i) {
    const Segment& s = segments[i];
    if (s.byDelta) {
      Put16(out, 0);
      continue;
    }
    // From this offset's own place to the segment's first index.
    Put16(out, long(2 * (count - i) + 2 * indices.size()));
    for (std::uint32_t code = s.start; code <= s.end; ++code) indices.push_back(glyphOf.at(code));
  }
  for (const std::uint16_t index : indices) Put16(out, index);
  out[2] = static_cast<std::uint8_t>(out.size() >> 8);
  out[3] = static_cast<std::uint8_t>(out.size() & 0xFF);
  return out;
}

}  // namespace squarefont

// The font of `bits`: 256 glyphs of `shape.height` lines, a byte a line, bit 7
// the leftmost pixel, in code page 437 order. Glyphs alike are stored once;
// 00h and 20h are both U+0020, so 00h reads as 20h.
inline std::vector<std::uint8_t> SquareFont(const SquareFontShape& shape,
                                            std::span<const std::uint8_t> bits) {
  using namespace squarefont;
  const std::size_t height = std::size_t(shape.height);
  // A glyph's lines and ninth column, as a string (a vector key trips GCC 12's
  // -Wstringop-overread at -O3): its index.
  std::map<std::string, std::uint16_t> stored;
  std::map<std::uint32_t, std::uint16_t> glyphOf;
  std::vector<std::vector<std::uint8_t>> glyphs = {{}};  // 0: .notdef, blank
  std::vector<Box> boxes = {{}};
  int maxPoints = 0, maxContours = 0;
  for (int code = 0; code < 256; ++code) {
    const std::uint32_t character = platform::cp437::ToUnicode(static_cast<std::uint8_t>(code));
    if (glyphOf.contains(character)) continue;
    const std::span<const std::uint8_t> lines = bits.subspan(std::size_t(code) * height, height);
    const bool ninth = shape.width == 9 && shape.ninthColumn && code >= 0xC0 && code <= 0xDF;
    std::string key(lines.begin(), lines.end());
    key.push_back(static_cast<char>(ninth | (code == shape.extraCode) << 1));
    auto [at, added] = stored.try_emplace(key, static_cast<std::uint16_t>(glyphs.size()));
    if (added) {
      Box box;
      int points = 0, contours = 0;
      glyphs.push_back(Glyph(lines, ninth, code == shape.extraCode, shape, box, points, contours));
      boxes.push_back(box);
      maxPoints = std::max(maxPoints, points);
      maxContours = std::max(maxContours, contours);
    }
    glyphOf[character] = at->second;
  }
  const long count = long(glyphs.size());
  const long metrics = shape.longMetrics > 0 ? std::min<long>(shape.longMetrics, count) : count;
  const long advance = long(shape.width) * shape.unit;
  Box all = boxes[1];
  for (const Box& b : boxes) {
    all = {std::min(all.xMin, b.xMin), std::min(all.yMin, b.yMin), std::max(all.xMax, b.xMax),
           std::max(all.yMax, b.yMax)};
  }

  std::map<std::uint32_t, std::vector<std::uint8_t>> tables;  // by tag, as the directory is sorted
  auto tag = [](const char(&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
  };
  // Glyphs past 128 KiB need the long offsets.
  std::vector<std::uint8_t>& glyf = tables[tag("glyf")];
  for (const auto& glyph : glyphs) glyf.insert(glyf.end(), glyph.begin(), glyph.end());
  const bool longOffsets = shape.longOffsets || glyf.size() > 2 * 0xFFFF;
  std::vector<std::uint8_t>& loca = tables[tag("loca")];
  std::size_t start = 0;
  for (std::size_t g = 0; g <= glyphs.size(); ++g) {
    longOffsets ? Put32(loca, long(start)) : Put16(loca, long(start / 2));
    if (g < glyphs.size()) start += glyphs[g].size();
  }

  std::vector<std::uint8_t>& head = tables[tag("head")];
  Put32(head, 0x00010000);
  Put32(head, 0x00010000);
  Put32(head, 0);  // checkSumAdjustment: no reader here checks it
  Put32(head, 0x5F0F3CF5);
  Put16(head, 0x000B);  // baseline and left side bearing at 0, integer scaling
  Put16(head, shape.unitsPerEm);
  head.insert(head.end(), 16, 0);  // created, modified
  for (const long v : {all.xMin, all.yMin, all.xMax, all.yMax}) Put16(head, v);
  Put16(head, 0);
  Put16(head, 8);  // the smallest readable size, in pixels
  Put16(head, 2);
  Put16(head, longOffsets ? 1 : 0);
  Put16(head, 0);

  std::vector<std::uint8_t>& hhea = tables[tag("hhea")];
  Put32(hhea, 0x00010000);
  Put16(hhea, long(shape.ascent) * shape.unit);
  Put16(hhea, -long(shape.height - shape.ascent) * shape.unit);
  Put16(hhea, 0);
  Put16(hhea, advance);
  Put16(hhea, all.xMin);
  Put16(hhea, advance - all.xMax);
  Put16(hhea, all.xMax);
  Put16(hhea, 1);  // upright carets
  hhea.insert(hhea.end(), 14, 0);
  Put16(hhea, metrics);

  std::vector<std::uint8_t>& maxp = tables[tag("maxp")];
  Put32(maxp, 0x00010000);
  Put16(maxp, count);
  Put16(maxp, maxPoints);
  Put16(maxp, maxContours);
  Put16(maxp, 0);
  Put16(maxp, 0);
  Put16(maxp, 2);  // zones: the twilight zone and the glyph's
  maxp.insert(maxp.end(), 16, 0);

  std::vector<std::uint8_t>& hmtx = tables[tag("hmtx")];
  for (long g = 0; g < count; ++g) {
    if (g < metrics) Put16(hmtx, advance);
    Put16(hmtx, boxes[std::size_t(g)].xMin);
  }

  std::vector<std::uint8_t>& cmap = tables[tag("cmap")];
  Put16(cmap, 0);
  Put16(cmap, 1);
  Put16(cmap, 3);  // Windows, Unicode's BMP
  Put16(cmap, 1);
  Put32(cmap, 12);
  const auto subtable = Cmap(glyphOf);
  cmap.insert(cmap.end(), subtable.begin(), subtable.end());

  std::vector<std::uint8_t> font;
  const long tableCount = long(tables.size());
  Put32(font, 0x00010000);
  Put16(font, tableCount);
  Put16(font, 16 * 4);  // searchRange etc. for 7 tables: 4 is the largest power of two below
  Put16(font, 2);
  Put16(font, 16 * tableCount - 16 * 4);
  std::size_t offset = 12 + 16 * tables.size();
  for (auto& [name, table] : tables) {
    const long length = long(table.size());
    std::uint32_t sum = 0;
    Pad(table);
    for (std::size_t i = 0; i < table.size(); i += 4) {
      sum += std::uint32_t(table[i]) << 24 | std::uint32_t(table[i + 1]) << 16 |
             std::uint32_t(table[i + 2]) << 8 | table[i + 3];
    }
    Put32(font, name);
    Put32(font, sum);
    Put32(font, long(offset));
    Put32(font, length);
    offset += table.size();
  }
  for (const auto& [name, table] : tables) font.insert(font.end(), table.begin(), table.end());
  return font;
}

// Glyphs of few shapes, most shared by many codes: blank, the blocks, a shade,
// a frame, a ring and single pixels; a font of them is a few kilobytes.
inline std::vector<std::uint8_t> SampleGlyphs(int height) {
  std::vector<std::uint8_t> bits(256 * std::size_t(height));
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < height; ++y) {
      const bool edge = y == 0 || y == height - 1;
      std::uint8_t line = 0;
      switch (code) {
        case 0x00:
        case 0x20:
        case 0xFF: break;
        case 0xDB: line = 0xFF; break;
        case 0xDC: line = y >= height / 2 ? 0xFF : 0; break;
        case 0xDD: line = 0xF0; break;
        case 0xDE: line = 0x0F; break;
        case 0xDF: line = y < height / 2 ? 0xFF : 0; break;
        case 0xB1: line = y % 2 ? 0xAA : 0x55; break;
        default:
          switch (code % 4) {
            case 0: line = edge ? 0xFF : 0x81; break;
            case 1: line = edge ? 0x3C : 0x66; break;
            case 2: line = static_cast<std::uint8_t>(0x80 >> (y % 8)); break;
            default: line = y == height / 2 ? 0x18 : 0; break;
          }
      }
      bits[std::size_t(code * height + y)] = line;
    }
  }
  return bits;
}

}  // namespace testsupport
