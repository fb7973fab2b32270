# Compiler settings shared by every target, and the helpers that give each
# folder its one library, test executable or benchmark executable.

add_compile_options(-Wall -Wextra -ffp-contract=off)

# For the vector steps whose constants are to be read from memory where they
# are used, not built anew in a general register and moved over: a tuning
# switch only GCC has (clang builds the fuzz targets).
set(TINTORA_VECTOR_CONSTANTS_FROM_MEMORY
    "$<$<CXX_COMPILER_ID:GNU>:-mtune-ctrl=^inter_unit_moves_to_vec>")

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  # Binaries must run on any CI machine: no newer instruction set than v2.
  add_compile_options(-O2 -march=x86-64-v2)
endif()

if(TINTORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1 -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# Data races: the paint surface's tiles are written by job-group workers.
# Cannot be combined with TINTORA_SANITIZE.
option(TINTORA_TSAN "Build with the thread sanitizer" OFF)
if(TINTORA_TSAN AND TINTORA_SANITIZE)
  message(FATAL_ERROR "TINTORA_TSAN and TINTORA_SANITIZE cannot be combined")
endif()
if(TINTORA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g)
  # Without the read-only-after-relocation segment: the linker may start it
  # at a lone one-byte thread-local variable in a page of its own that is
  # never mapped, and the loader then refuses the test program ("cannot
  # apply additional memory protection after relocation").
  add_link_options(-fsanitize=thread -Wl,-z,norelro)
endif()

# The source files of the calling folder, or of the listed subfolders of it.
function(tintora_sources out folders)
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(folders)
    list(TRANSFORM folders PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE patterns)
    list(TRANSFORM patterns APPEND /*.cpp)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# tintora_library(<name> [FOLDERS <subfolders>...] [DEPS <targets>...])
# One static library from every source file of the calling folder. FOLDERS
# builds it from those subfolders instead, for the one library whose parts
# call one another in every direction (script/).
function(tintora_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  tintora_sources(sources "${ARG_FOLDERS}")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder of headers only, or one whose first source is still to come.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# tintora_test(<name> [FOLDERS <subfolders>...] [TEST_TIME_LIMIT <seconds>] DEPS <targets>...)
# One GoogleTest executable from every test source of the calling folder. The
# runner starts it in a few shards rather than once per test: a process per
# test spends most of its time starting up and checking for leaks under the
# sanitizers. Each shard writes its results to build/test-results/, where
# scripts/test counts the tests (those of a shard stopped before it wrote
# them as failed); the watchdog in tests/support names a test that hangs
# (after two minutes, or TEST_TIME_LIMIT seconds).
function(tintora_test name)
  cmake_parse_arguments(ARG "" "TEST_TIME_LIMIT" "FOLDERS;DEPS" ${ARGN})
  tintora_sources(sources "${ARG_FOLDERS}")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} tintora_test_main)
  if(TINTORA_SANITIZE)
    # Test sources are mostly GoogleTest's macros: unoptimised they compile in
    # half the time, and the code under test keeps its own optimisation.
    target_compile_options(${name} PRIVATE -O0 -g1)
  endif()
  # No precompiled GoogleTest headers: measured on the sanitizer build they save
  # no compiler time (code generation dominates) and cost system time.

  # About one shard for every 40 tests, at most 8: enough to keep the cores busy.
  set(test_count 0)
  foreach(source ${sources})
    file(STRINGS ${source} test_lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH test_lines lines)
    math(EXPR test_count "${test_count} + ${lines}")
  endforeach()
  math(EXPR shards "(${test_count} + 39) / 40")
  if(shards LESS 1)
    set(shards 1)
  elseif(shards GREATER 8)
    set(shards 8)
  endif()
  # The shard count and the program, for scripts/test to count the tests of a
  # shard that was stopped before it wrote its results.
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/test-shards/${name}
       CONTENT "${shards} $<TARGET_FILE:${name}>\n")
  math(EXPR last_shard "${shards} - 1")
  foreach(shard RANGE ${last_shard})
    add_test(NAME ${name}/${shard} COMMAND ${name})
    set_tests_properties(${name}/${shard} PROPERTIES
      TIMEOUT 600
      ENVIRONMENT "TINTORA_PLATFORM=headless;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard};GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/test-results/${name}-${shard}.xml")
    if(ARG_TEST_TIME_LIMIT)
      set_property(TEST ${name}/${shard} APPEND PROPERTY ENVIRONMENT
                   "TINTORA_TEST_TIME_LIMIT=${ARG_TEST_TIME_LIMIT}")
    endif()
  endforeach()
endfunction()

# tintora_bench(<name> DEPS <targets>...)
function(tintora_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
