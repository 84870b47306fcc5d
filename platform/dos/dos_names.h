// Internal to the DOS services: DOS names (code page 437 bytes, '\' or '/'
// between components) on the host's UTF-8 file system.
//
// DOS -> host: bytes below 80h stay, 80h-FFh become the UTF-8 of their glyph.
// Host -> DOS: bytes below 80h stay; a UTF-8 character that the font has
// (code 01h-FFh) becomes its code; any other byte - not UTF-8, or part of a
// character the font lacks - stands for itself, shown as the glyph of the
// same value. Every host name therefore has a DOS form, and opening that form
// finds the host name again: a name is looked up by its direct translation
// first, then by comparing the DOS forms of the directory's entries, exactly
// and then ignoring case, per path component.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace platform::dos {

std::string DosToHost(std::string_view dosName);
std::string HostToDos(std::string_view hostName);
// Letters compared without case: ASCII and the cp437 letters with both cases.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The name the entry `hostName` of the current directory goes by on the DOS
// side, as a directory search lists it: its DOS form, or its alias.
std::string ListedName(const std::string& hostName);

struct ResolvedName {
  std::string hostPath;
  bool exists = false;  // false: the last component is new, hostPath says where
};
// kFileNotFound for an empty name, kPathNotFound when a directory on the way
// is missing; otherwise kNoError.
Error ResolveName(std::string_view dosName, ResolvedName& resolved);

}  // namespace platform::dos
