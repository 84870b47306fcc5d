// The file screen's top 14 rows: title, author line, emblem and the hint line,
// crunched at compile time from the readable picture in file_screen_image.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "viewer/crunched.h"

namespace viewer {

extern const std::uint8_t* const FileScreenImage;
extern const std::uint16_t FileScreenImageLength;
// The picture the image is made from, for the test that decodes it back.
std::vector<PictureRow> FileScreenPicture();

}  // namespace viewer
