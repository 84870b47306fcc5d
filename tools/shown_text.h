// Outside text (file and member names, reasons) made safe to show: what is
// not printable UTF-8 is written as \xNN, so that a name can't act on the
// terminal it is shown on.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// Control bytes, C1 controls, DEL, a backslash and bytes that are not UTF-8
// as \xNN (a backslash as \\); the rest as it is.
std::string ShownText(std::string_view text);

}  // namespace tools
