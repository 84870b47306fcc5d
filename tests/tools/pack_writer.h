// Packs made by the tests with libarchive's writer: (name, content) members.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tools {

using Members = std::vector<std::pair<std::string, std::string>>;

inline void WritePack(const std::string& path, const Members& members, bool tar = false) {
  archive* pack = archive_write_new();
  if (tar) {
    archive_write_set_format_pax_restricted(pack);
  } else {
    archive_write_set_format_zip(pack);
  }
  ASSERT_EQ(archive_write_open_filename(pack, path.c_str()), ARCHIVE_OK);
  for (const auto& [name, content] : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(pack, entry);
    archive_write_data(pack, content.data(), content.size());
    archive_entry_free(entry);
  }
  archive_write_close(pack);
  archive_write_free(pack);
}

inline void WriteZip(const std::string& path, const Members& members) {
  WritePack(path, members);
}

}  // namespace tools
