# vuriz_module(<name>
#   [SHARED]                 build a shared library instead of a static one
#   [DEPS <targets>...]      our own targets this module links (public)
#   [PKG <pkg-config>...]    system libraries found through pkg-config (private)
#   [PUBLIC_PKG <pkg>...]    system libraries whose headers appear in our public headers
#   [TEST_DEPS <targets>...] extra targets the module's tests link)
#
# One module = one folder with include/<name>/ (public headers), src/ (sources, any depth) and
# tests/ (one GoogleTest executable). Sources are globbed so a new file needs no CMake edit.
set(VURIZ_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

function(vuriz_compile_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # clang reports libstdc++ 12's own use of std::get_temporary_buffer (std::stable_sort) as deprecated.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wno-deprecated-declarations)
  endif()
  # GCC 12 at -O2 takes a std::string or std::optional inside a std::variant or std::optional that was
  # moved from, once inlined, for possibly uninitialized (ViewID's, a trait update's): false reports, in
  # libstdc++'s headers, of every release build. Clang's -Wuninitialized and the sanitizers of the test
  # build look at the same code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(VURIZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# With VURIZ_UNITY_BUILD (the test preset), a module's sources, and apart from them its tests, are
# compiled VURIZ_UNITY_BATCH_SIZE files at a time as one translation unit (32 in the test preset):
# the standard library, GoogleTest, ICU and our own headers are then parsed, and the inline
# functions they use instantiated and instrumented, once per batch instead of once per file. Each
# batch costs about 10 s of CPU before its first line of our code; 32 files per batch compile in
# 35-50% less CPU time than 8, and a batch of 32 test files needs about 1.4 GB of memory. The price: names at file scope (in an
# anonymous namespace, `static`, or a using-alias) are shared by the files of a batch, and batches
# shift as files are added, so such names must be unique within a module's src/ and within its
# tests/. A "redefinition" error in `Unity/unity_N_cxx.cxx` means two files reuse one: rename one.
# GCC warns about a type that uses another file's anonymous namespace, which is every file of a
# batch but the first: that warning is off for these targets.
function(vuriz_unity_build target)
  if(VURIZ_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VURIZ_UNITY_BATCH_SIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# vuriz_optimized_sources(<target> <sources>...): compiles a few pixel loops with -O2 in the debug
# build too, still sanitized and with line tables. Unoptimized and instrumented, a blur or a fill
# spends most of a rendering test's time in calls to std::array's operator[] and std::clamp; at -O2
# the same loops run twice as fast with every sanitizer check in place. Such files leave the unity
# batches (their flags differ from their neighbours').
function(vuriz_optimized_sources target)
  foreach(source IN LISTS ARGN)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
      COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>" SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# With VURIZ_PRECOMPILE_HEADERS (the test preset) and no compiler cache, the standard library
# headers our sources use, and for the test programs GoogleTest's and GoogleMock's, are parsed once
# for the whole build into two precompiled headers that every module's library and test program then
# includes first: about 2.5 s of CPU saved per unity batch. Only system headers go in (never ours,
# which change as we work), and each target reuses one of the two rather than compiling its own,
# which would cost more than it saves: most modules are a single batch. clang accepts a precompiled
# header only where the language options match its own, so the libraries (-fPIC) and the test
# programs (-fPIE) each have theirs, and everything that reuses one compiles with -pthread, as the
# libraries that use threads (pango, gio) already ask of some of our modules. A source a module
# compiles with other options (see vuriz_optimized_sources) goes without. A missing standard
# #include goes unnoticed in such a build; the builds with ccache, and the release build, still
# report it.
set(VURIZ_PRECOMPILED_STANDARD_HEADERS
  <algorithm> <any> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable> <cstddef>
  <cstdint> <cstdio> <cstdlib> <cstring> <deque> <exception> <filesystem> <fstream> <functional>
  <future> <limits> <map> <memory> <mutex> <optional> <set> <span> <sstream> <stdexcept> <string>
  <string_view> <system_error> <thread> <tuple> <type_traits> <unordered_map> <unordered_set>
  <utility> <variant> <vector>)

# They serve a build without the compiler cache (CI's fresh clone: CCACHE_DISABLE=1 when the build
# folder is configured). Where ccache caches compilations they stay off: clang writes the build
# folder's absolute path into a precompiled header, so every translation unit that includes one
# would miss the cache other checkouts share, and ccache caches none of them at all without
# "pch_defines,time_macros" sloppiness.
#
# Creates the targets that hold the precompiled headers; called once, after GoogleTest is found.
function(vuriz_precompiled_headers)
  if(NOT VURIZ_PRECOMPILE_HEADERS)
    return()
  endif()
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT "$ENV{CCACHE_DISABLE}")
    message(STATUS "Headers not precompiled: ccache caches the compilations")
    return()
  endif()
  # A holder needs a source of its own for CMake to compile the header beside it.
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/VurizPrecompiled.cpp")
  file(CONFIGURE OUTPUT "${anchor}" CONTENT "// Compiled only for the precompiled header it includes.\n")
  add_library(VurizPrecompiledLibrary OBJECT "${anchor}")
  vuriz_compile_options(VurizPrecompiledLibrary)
  target_compile_options(VurizPrecompiledLibrary PRIVATE -pthread)
  target_precompile_headers(VurizPrecompiledLibrary PRIVATE ${VURIZ_PRECOMPILED_STANDARD_HEADERS})
  if(VURIZ_BUILD_TESTS)
    # Compiled as the test programs are: position-independent code for an executable.
    add_library(VurizPrecompiledTests OBJECT "${anchor}")
    set_target_properties(VurizPrecompiledTests PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    vuriz_compile_options(VurizPrecompiledTests)
    target_compile_options(VurizPrecompiledTests PRIVATE -fPIE -pthread)
    target_link_libraries(VurizPrecompiledTests PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(VurizPrecompiledTests PRIVATE ${VURIZ_PRECOMPILED_STANDARD_HEADERS}
                              <gmock/gmock.h> <gtest/gtest.h>)
  endif()
endfunction()

function(_vuriz_reuse_precompiled_headers target holder)
  if(TARGET ${holder})
    target_compile_options(${target} PRIVATE -pthread)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()

if(VURIZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A test program runs as one ctest entry, or, where its tests take more than a few CPU-seconds, as a
# few entries each running a GoogleTest shard (GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX: the program's
# tests dealt out in turn), so ctest still spreads it over its jobs. Every process pays the sanitizers'
# set-up, font configuration and what its tests load once (the string tables, a font's metrics), so a
# program of short tests runs whole. `--gtest_brief=1` prints only the failures, each naming its test; a
# crash shows in the sanitizer's stack, which names the test body. Death tests re-run the program for
# the one test (threadsafe style), since other tests of the shard may have left threads behind. Every
# test isolates what it changes of the process (environment variables, device settings, the system
# root) with scoped guards, so tests can share a process.
#
# Every test runs with these sanitizer options: the leak checker's suppressions of other libraries'
# process-wide caches, UBSan's stack trace, and ASan's leak and whole-string checks.
set(VURIZ_TEST_ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${VURIZ_ROOT}/scripts/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1")
# Sanitizer reports name functions, files and lines through the compiler's own llvm-symbolizer
# (clang's lives beside it, under a versioned name on PATH).
get_filename_component(_vuriz_compiler_dir "${CMAKE_CXX_COMPILER}" REALPATH)
get_filename_component(_vuriz_compiler_dir "${_vuriz_compiler_dir}" DIRECTORY)
find_program(VURIZ_SYMBOLIZER llvm-symbolizer HINTS "${_vuriz_compiler_dir}")
if(VURIZ_SYMBOLIZER)
  list(APPEND VURIZ_TEST_ENVIRONMENT "ASAN_SYMBOLIZER_PATH=${VURIZ_SYMBOLIZER}")
endif()

# The programs that are sharded, with their shard counts and what their tests took run whole, in
# CPU-seconds and in seconds of wall time (a test that waits for a server or a child costs little CPU),
# in the sanitized test build on the machine the README's budget was measured on. The count follows
# the cost: 5 to 10 seconds a shard, and no more shards than the program's longest test allows, so that no
# shard takes twice the median of its program's (a test of many seconds is better split into a
# parameterized test of several). ctest starts the longest entries first. Every other program runs
# whole. To measure one, in its build folder (build/test/<module>):
#   /usr/bin/time -f '%U + %S CPU, %e wall' env HOME=$(mktemp -d) ./<program> --gtest_brief=1
set(VURIZ_TEST_PROGRAM_SHARDS
  # program                        shards  CPU   wall
  VurizWidgetExtension_tests       4       33    40  # a divisor of the 16 languages: see StreakCountdownTextFitTest.cpp
  Foundation_tests                 4       28    32
  VurizUI_tests                    3       19    20
  VurizDebugCatalogue_tests        4       17    19
  ImageCache_tests                 3       9     9
  EventPipeline_tests              2       8     8
  VurizUIPreviews_tests            3       7     7
  HTTP_tests                       2       3     12
  VurizNotificationExtension_tests 2       4     8
  CustomerMessaging_tests          2       0     10)

function(vuriz_add_test_shards target)
  set(shards 1)
  set(cost 1)
  list(FIND VURIZ_TEST_PROGRAM_SHARDS ${target} at)
  if(at GREATER_EQUAL 0)
    math(EXPR shards_at "${at} + 1")
    math(EXPR wall_at "${at} + 3")
    list(GET VURIZ_TEST_PROGRAM_SHARDS ${shards_at} shards)
    list(GET VURIZ_TEST_PROGRAM_SHARDS ${wall_at} wall)
    math(EXPR cost "${wall} / ${shards} + 1")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    set(name "${target}")
    if(shards GREATER 1)
      set(name "${target}/${index}")
    endif()
    add_test(NAME ${name}
             COMMAND ${target} --gtest_brief=1 --gtest_death_test_style=threadsafe
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${VURIZ_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900 COST ${cost})
  endforeach()
endfunction()

# vuriz_preloaded_library(<target> <source>): a library that tests preload (LD_PRELOAD) into the
# programs they start (a name service of their own), built without the sanitizers, whose runtime a
# preloaded library cannot bring.
function(vuriz_preloaded_library target source)
  add_library(${target} SHARED ${source})
  target_compile_options(${target} PRIVATE -fno-sanitize=all)
  target_link_options(${target} PRIVATE -fno-sanitize=all)
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
endfunction()

# The oldest version of a library that the code builds with, where that is newer than what pkg-config
# alone would accept: a system with an older one fails at configure, naming the version it needs,
# rather than halfway through the build.
set(VURIZ_PKG_MINIMUM_libcurl 7.87.0)  # CURLOPT_QUICK_EXIT

function(vuriz_pkg_target pkg out)
  string(MAKE_C_IDENTIFIER "vurizpkg_${pkg}" var)
  if(NOT TARGET PkgConfig::${var})
    set(module "${pkg}")
    if(DEFINED VURIZ_PKG_MINIMUM_${pkg})
      set(module "${pkg}>=${VURIZ_PKG_MINIMUM_${pkg}}")
    endif()
    pkg_check_modules(${var} REQUIRED IMPORTED_TARGET GLOBAL "${module}")
  endif()
  set(${out} PkgConfig::${var} PARENT_SCOPE)
endfunction()

# Sets `out` to ON when `initial` is ON or any of the targets after it links the build environment
# (itself or through a module it depends on).
function(_vuriz_any_links_environment out initial)
  set(result ${initial})
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_target_property(dep_links ${dep} VURIZ_LINKS_BUILD_ENVIRONMENT)
      if(dep_links)
        set(result ON)
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(vuriz_module name)
  cmake_parse_arguments(M "SHARED;INTERFACE" "" "DEPS;PKG;PUBLIC_PKG;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/src/*.c")
  if(M_SHARED)
    add_library(${name} SHARED ${sources})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
                                     PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${M_DEPS} Threads::Threads)
  foreach(pkg IN LISTS M_PKG)
    vuriz_pkg_target(${pkg} t)
    target_link_libraries(${name} PRIVATE ${t})
  endforeach()
  foreach(pkg IN LISTS M_PUBLIC_PKG)
    vuriz_pkg_target(${pkg} t)
    target_link_libraries(${name} PUBLIC ${t})
  endforeach()
  vuriz_compile_options(${name})
  vuriz_unity_build(${name})
  _vuriz_reuse_precompiled_headers(${name} VurizPrecompiledLibrary)

  # Whether the module links the build environment (itself or through a module it depends on): its
  # test program then starts from the build environment's test main, which registers the program as
  # a test run, rather than from GoogleTest's own.
  set(links_environment OFF)
  if(name STREQUAL "VurizEnvironment")
    set(links_environment ON)
  endif()
  _vuriz_any_links_environment(links_environment ${links_environment} ${M_DEPS})
  set_property(TARGET ${name} PROPERTY VURIZ_LINKS_BUILD_ENVIRONMENT ${links_environment})
  set(test_main GTest::gtest_main)
  _vuriz_any_links_environment(links_environment ${links_environment} ${M_TEST_DEPS})
  if(links_environment)
    set(test_main VurizEnvironmentTestMain)
  endif()

  if(VURIZ_BUILD_TESTS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
    if(test_sources)
      string(REPLACE "/" "_" test_name "${name}_tests")
      add_executable(${test_name} ${test_sources})
      target_include_directories(${test_name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests"
                                                     "${CMAKE_CURRENT_SOURCE_DIR}/src")
      target_link_libraries(${test_name} PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest GTest::gmock ${test_main})
      foreach(pkg IN LISTS M_PKG)
        vuriz_pkg_target(${pkg} t)
        target_link_libraries(${test_name} PRIVATE ${t})
      endforeach()
      vuriz_compile_options(${test_name})
      vuriz_unity_build(${test_name})
      _vuriz_reuse_precompiled_headers(${test_name} VurizPrecompiledTests)
      # Any test program may draw a document from outside through the kit, or look up the accounts
      # of a folder a group can write (a link costs nothing).
      vuriz_helpers_beside(${test_name})
      vuriz_add_test_shards(${test_name})
    endif()
  endif()
endfunction()
