# Debian's compiler and linker flags, as dpkg-buildflags gives them to Debian's own packages:
# fortified functions, stack protection, read-only relocations bound at start (all of Debian's
# hardening unless DEB_BUILD_MAINT_OPTIONS says otherwise). The build type still chooses the
# optimisation and the debug information. Sanitizer and fuzz builds keep their own flags.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(debian_flags_default OFF)
if(DPKG_BUILDFLAGS AND NOT DADODEZI_SANITIZE AND NOT DADODEZI_FUZZ)
  set(debian_flags_default ON)
endif()
option(DADODEZI_DEBIAN_FLAGS "Build with the flags of dpkg-buildflags (Debian's hardening)"
       ${debian_flags_default})

set(DADODEZI_WITH_DEBIAN_FLAGS OFF)
if(DADODEZI_DEBIAN_FLAGS AND NOT DADODEZI_SANITIZE AND NOT DADODEZI_FUZZ)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "DADODEZI_DEBIAN_FLAGS needs dpkg-buildflags (dpkg-dev)")
  endif()
  set(maint_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
  if(maint_options STREQUAL "")
    set(maint_options hardening=+all)
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # From the source directory: -ffile-prefix-map names it, so no build path is kept.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${maint_options}
              ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
    set(debian_${kind} ${flags})
  endforeach()
  # Fortified functions need the optimiser: a Debug build (-O0) would only be warned.
  set(fortify ${debian_CPPFLAGS})
  list(FILTER fortify INCLUDE REGEX "^-D_FORTIFY_SOURCE")
  list(FILTER debian_CPPFLAGS EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  add_compile_options(${debian_CPPFLAGS} ${debian_CXXFLAGS} "$<$<NOT:$<CONFIG:Debug>>:${fortify}>")
  add_link_options(${debian_LDFLAGS})
  set(DADODEZI_WITH_DEBIAN_FLAGS ON)
endif()
# Read by the package's lintian test: only a build with these flags is a package build.
set(DADODEZI_WITH_DEBIAN_FLAGS ${DADODEZI_WITH_DEBIAN_FLAGS} CACHE INTERNAL "")
