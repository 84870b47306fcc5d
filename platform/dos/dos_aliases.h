// Internal to the DOS services: short names for host names that the name
// prompt cannot take, as DOS gives long names: LONGNA~1.ANS. A host name
// needs one when its DOS form is longer than the prompt's 41 characters or
// holds what cannot be typed there: a character code page 437 lacks, a
// control code below 1Ch, '*' or '?', or backslashes that read as a path
// elsewhere (one at either end, or around "." or ".."); and every host name
// whose DOS form is another's too (raw byte 82h and UTF-8 "\u00e9" are both
// DOS 82h), so that each is listed once and opens.
// Aliases are numbered per directory in the order of the host names, skipping
// any that another entry already is, so they stay the same for as long as
// the directory holds the same names.
#pragma once

#include <string>
#include <vector>

namespace platform::dos {

inline constexpr std::size_t kLongestTypedName = 41;

// `dosForm` is the host name's translation (HostToDos).
bool NeedsAlias(const std::string& hostName, const std::string& dosForm);
// Whether two of the host names have one DOS form (`dosForms` as below).
bool FormsRepeat(const std::vector<std::string>& hostNames,
                 const std::vector<std::string>& dosForms);
// The name each entry of a directory goes by on the DOS side: its DOS form
// (given in `dosForms`, one for each host name), or its alias.
std::vector<std::string> DosNamesOf(const std::vector<std::string>& hostNames,
                                    std::vector<std::string> dosForms);

}  // namespace platform::dos
