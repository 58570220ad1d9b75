# Shared build rules: warnings, sanitizers, and the one-library-per-folder helpers.

set(KVL_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

if(KVL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KVL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(Threads REQUIRED)

# kvl_library(NAME DIR <src dir> [EXCLUDE <subdir>...] [DEPS <targets>...])
# A static library from every .cpp below DIR (minus EXCLUDE subfolders).
# Headers are included relative to src/, e.g. "framework/core/MessagingServer.h".
function(kvl_library name)
  cmake_parse_arguments(A "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp" "${A_DIR}/*.c")
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${A_DIR}/${ex}/")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${KVL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# kvl_test_dir(NAME DIR <test dir> DEPS <targets>...)
# One GoogleTest executable from every .cpp below DIR, each test registered with CTest.
function(kvl_test_dir name)
  cmake_parse_arguments(A "" "DIR;LABEL" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${KVL_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} kvl_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${A_LABEL} TIMEOUT 300)
endfunction()

# libFuzzer builds: every library instrumented for the fuzzer and the sanitizers;
# the fuzz targets add -fsanitize=fuzzer themselves (fuzz/CMakeLists.txt).
if(KVL_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
