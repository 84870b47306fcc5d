// libarchive, loaded when the first pack is read, so that a picture of one
// file loads none of its libraries (ICU, libxml2 and the compressors: 2 ms of
// CPU at every start, a third of a small picture's). The build needs
// libarchive's headers only; reading packs needs libarchive.so.13 at run time.
#pragma once

#include <archive.h>
#include <archive_entry.h>

namespace tools {

// Every libarchive function the packs call, without the archive_ prefix.
#define DADODEZI_ARCHIVE_FUNCTIONS(F)                                                       \
  F(entry_filetype) F(entry_pathname) F(entry_size) F(entry_size_is_set) F(error_string)    \
  F(read_data) F(read_free) F(read_new) F(read_next_header) F(read_open_filename)            \
  F(read_support_filter_all) F(read_support_format_7zip) F(read_support_format_gnutar)      \
  F(read_support_format_lha) F(read_support_format_rar) F(read_support_format_rar5)         \
  F(read_support_format_tar) F(read_support_format_zip)

struct ArchiveLibrary {
#define DADODEZI_ARCHIVE_POINTER(name) decltype(&::archive_##name) name = nullptr;
  DADODEZI_ARCHIVE_FUNCTIONS(DADODEZI_ARCHIVE_POINTER)
#undef DADODEZI_ARCHIVE_POINTER
};

// Loads libarchive at the first call; nullptr when the system has none (or
// one without a function we call).
const ArchiveLibrary* LoadArchive();

}  // namespace tools
