// PCBoard display files: code page 437 text, 80 columns, with @X codes for
// colour (@X then the background and the foreground as hex digits: @X1F is
// white on blue; a background of 8-F blinks), @CLS@ clearing the screen and
// @POS:n@ moving to column n. LF starts the next row, CR goes back to column
// 1, a tab moves to the next multiple of 8, Ctrl-Z ends the text; any other @
// is text.
#pragma once

#include "art/bytes.h"
#include "art/picture.h"

namespace art {

LoadResult LoadPcBoard(Bytes art);

}  // namespace art
