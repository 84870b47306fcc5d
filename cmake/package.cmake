# The Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dadodezi)
set(CPACK_PACKAGE_VENDOR "${DADODEZI_AUTHORS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ANSI art viewer and membership-application generator of RIrI")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "dadodezi shows ANSI art full-screen the VGA way (fades, 8-pixel cells, smooth\n"
  "scrolling one scan line at a time), in a terminal or a window; rideded is the\n"
  "art group RIrI's membership-application generator; dadodezi-render renders\n"
  "ANSI art as text, .BIN or PNG. Both programs run on a small emulated PC.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${DADODEZI_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The shared libraries the programs link, found by dpkg-shlibdeps, and the fonts: the PC's ROM
# fonts of fonts-pc, or console-data's 8 x 16 in their place.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libarchive is loaded at run time too, by dadodezi-render when it reads a pack, and FreeType
# when a TrueType font is no pixel font of squares.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-pc | console-data, libarchive13 | libarchive13t64, libfreetype6")
# SDL is loaded at run time, for the window and the sound only: not linked, so not found above.
if(DADODEZI_WITH_WINDOW)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
endif()
include(CPack)
