# Compiler cache and linker choice. A fresh clone in another folder on the
# same machine (CI) must reuse the objects compiled in the working tree, so
# nothing that reaches the compiler may name the clone's folder.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Settings travel with the launcher, so every build of the project (the
  # program, the tests, a developer's own configuration) keys the cache alike:
  # paths below the source root are made relative, the working folder is left
  # out of the hash.
  set(TINTORA_CCACHE_LAUNCHER
      env
      "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
      CCACHE_NOHASHDIR=true
      CCACHE_MAXSIZE=6G
      "CCACHE_STATSLOG=${CMAKE_BINARY_DIR}/ccache-stats.log"
      "${CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER ${TINTORA_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TINTORA_CCACHE_LAUNCHER})
endif()

# Debug information and __FILE__ name sources relative to the source root.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=")

# Linking the test executables is a good part of a build: lld is fast. Not
# Debian 12's mold, which can lay a sanitized executable's read-only-after-
# relocation segment at an address the loader cannot protect, so that it
# does not start, depending only on the code's size.
find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

# The debug information of the test executables is most of a build's size on
# disk: kept compressed, a build tree takes a third of the room.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()
