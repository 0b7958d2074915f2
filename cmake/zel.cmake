# Warnings for every target of ours; a switch over a closed set that misses a value fails the build.
set(ZEL_WARNINGS -Wall -Wextra -Werror=switch)

# One static library per backend folder: sources are globbed so that adding a file needs no list edit.
function(zel_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.c)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${dir}/include PRIVATE ${dir}/src)
  target_compile_options(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${ZEL_WARNINGS}>")
endfunction()

# The checkout and the build folder for a test or benchmark binary (zel-base/tests/test_paths.h),
# given relative to the binary: absolute paths in the compile commands would make every checkout
# miss the compiler cache.
function(zel_paths_from_binary target)
  file(RELATIVE_PATH to_source ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  file(RELATIVE_PATH to_binary ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_BINARY_DIR})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/zel-base/tests)
  target_compile_definitions(${target} PRIVATE ZEL_TEST_TO_SOURCE="${to_source}/." ZEL_TEST_TO_BINARY="${to_binary}/."
    "ZEL_SOURCE_DIR=zel::test::source_dir()" "ZEL_BINARY_DIR=zel::test::binary_dir()")
  # The two names above work in every file without an include of their own.
  target_compile_options(${target} PRIVATE -include test_paths.h)
endfunction()

# Every *_test.cpp under DIR/tests becomes part of one GoogleTest binary per library.
function(zel_tests name dir)
  if(NOT ZEL_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE tsrcs CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp)
  if(NOT tsrcs)
    return()
  endif()
  add_executable(${name}_tests ${tsrcs})
  target_link_libraries(${name}_tests PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name}_tests PRIVATE ${dir}/src ${dir}/tests)
  target_compile_options(${name}_tests PRIVATE ${ZEL_WARNINGS})
  zel_paths_from_binary(${name}_tests)
  # Listing a binary's tests is quick; the limit only catches a hang, so a busy machine's build is not cut.
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 600)
endfunction()

# Every *_bench.cpp under DIR/bench becomes one Google Benchmark binary.
function(zel_benchmarks name dir)
  if(NOT ZEL_BUILD_BENCHMARKS)
    return()
  endif()
  file(GLOB_RECURSE bsrcs CONFIGURE_DEPENDS ${dir}/bench/*_bench.cpp)
  foreach(b ${bsrcs})
    get_filename_component(bn ${b} NAME_WE)
    add_executable(${bn} ${b})
    target_link_libraries(${bn} PRIVATE ${ARGN} benchmark::benchmark benchmark::benchmark_main)
    zel_paths_from_binary(${bn})
  endforeach()
endfunction()

# Sanitizer and fuzzing builds (their own build folders; see scripts/suites/50-sanitizers.sh).
set(ZEL_SANITIZE "" CACHE STRING "Sanitizers for every target: address,undefined or thread")
option(ZEL_FUZZ "Build the libFuzzer target over the dispatcher (needs clang)" OFF)
if(ZEL_SANITIZE)
  add_compile_options(-fsanitize=${ZEL_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ZEL_SANITIZE})
  add_compile_definitions(ZEL_SANITIZED)
endif()
if(ZEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
