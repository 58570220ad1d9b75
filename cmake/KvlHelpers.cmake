# Shared build rules: warnings, sanitizers, and the one-library-per-folder helpers.

set(KVL_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
# The test command's builds treat a warning as an error, so none creeps in unseen.
option(KVL_WERROR "Treat compiler warnings as errors" OFF)
if(KVL_WERROR)
  list(APPEND KVL_WARNINGS -Werror)
endif()

if(KVL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KVL_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(Threads REQUIRED)

# kvl_include_root(<name> <dir> <out-var>): the public include folder of library <name>, a
# folder in the build tree that holds only <dir>, under its path below src/ (a symbolic
# link: build/<preset>/include/kvl_meters/meters -> src/meters). Code sees the headers of
# the libraries it links and nothing else, so the build refuses an include against the
# layers (tests/CMakeLists.txt also checks every include edge of src/). Empty for a <dir>
# outside src/.
function(kvl_include_root name dir out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${dir})
  if(rel MATCHES "^\\.\\.")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  if(NOT IS_SYMLINK ${root}/${rel})
    get_filename_component(parent ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${root}/${rel} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# kvl_library(NAME DIR <src dir> [EXCLUDE <subdir>...] [DEPS <targets>...])
# A static library from every .cpp below DIR (minus EXCLUDE subfolders).
# Headers are included relative to src/, e.g. "framework/core/MessagingServer.h"; a library
# sees its own folder and the public folders of its DEPS (kvl_include_root).
function(kvl_library name)
  cmake_parse_arguments(A "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp" "${A_DIR}/*.c")
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${A_DIR}/${ex}/")
  endforeach()
  kvl_include_root(${name} ${A_DIR} root)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    if(root)
      target_include_directories(${name} PUBLIC ${root})
    endif()
    target_compile_options(${name} PRIVATE ${KVL_WARNINGS})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    if(root)
      target_include_directories(${name} INTERFACE ${root})
    endif()
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# kvl_unity_batches(<target> <sources>...): compiles the target's sources in batches of up
# to eight files of one folder (a unity build): the test framework's and the harnesses'
# headers are then compiled once per batch rather than once per file. Files of one folder
# share their helpers' names (an edition's harness, say), files of different folders may not.
function(kvl_unity_batches target)
  foreach(src IN LISTS ARGN)
    get_filename_component(dir ${src} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / 8")
    math(EXPR count_${key} "${count_${key}} + 1")
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}_${batch}" group)
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A batch includes its files: a fixture in a file's anonymous namespace is no fault there.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# How many CTest entries each test executable is split into.
set(KVL_TEST_SHARDS 4)

# kvl_test_dir(NAME DIR <test dir> [EXCLUDE <subdir>...] [FILES <paths>...] DEPS <targets>...)
# One GoogleTest executable from every .cpp below DIR (minus EXCLUDE subfolders, which hold
# things such as test plug-ins), or from just the FILES below DIR, registered with CTest in
# KVL_TEST_SHARDS parts (<name>.0, <name>.1, ...). Its sources compile in batches of a few
# files (a unity build), so that the test framework's headers are compiled once per batch.
function(kvl_test_dir name)
  cmake_parse_arguments(A "" "DIR;LABEL" "DEPS;EXCLUDE;FILES" ${ARGN})
  if(A_FILES)
    list(TRANSFORM A_FILES PREPEND "${A_DIR}/" OUTPUT_VARIABLE srcs)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${A_DIR}/*.cpp")
  endif()
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "^${A_DIR}/${ex}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${KVL_WARNINGS})
  kvl_unity_batches(${name} ${srcs})
  # At -O3 GCC 12 warns about branches a test's setup never takes (a one-channel array passed
  # where the stereo path would read two) and about std::string copies (its known -Wrestrict
  # false positive); the sanitizer builds compile the same tests with these warnings on.
  target_compile_options(${name} PRIVATE
                         $<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-array-bounds -Wno-restrict>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPS} kvl_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  # A few CTest entries per executable, each one process running its share of the tests
  # (GoogleTest's sharding): a process per test spent more time starting than testing.
  math(EXPR last "${KVL_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name})
    set_tests_properties(${name}.${shard} PROPERTIES LABELS ${A_LABEL} TIMEOUT 300
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${KVL_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# Plug-in modules are linked with --no-undefined, so a missing symbol fails the build
# rather than the host's load. clang's sanitizer runtimes are linked into executables
# only; a sanitized module leaves their symbols to the program that loads it, so such
# builds (the fuzz preset, or a sanitizer preset built with clang) link without it.
set(KVL_MODULE_NO_UNDEFINED "LINKER:--no-undefined")
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (KVL_SANITIZE OR KVL_TSAN OR KVL_BUILD_FUZZ))
  set(KVL_MODULE_NO_UNDEFINED "")
endif()

# kvl_plugin_module(NAME EXPORTS <version script> SOURCES <files>... DEPS <targets>...
#                   [LINK_OPTIONS <options>...])
# A plug-in shared object named NAME.so (no "lib" prefix) whose exported symbols are only
# those the version script EXPORTS lists: two of our plug-ins never share globals. Relinked
# when the script changes.
function(kvl_plugin_module name)
  cmake_parse_arguments(A "" "EXPORTS" "SOURCES;DEPS;LINK_OPTIONS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name} LINK_DEPENDS ${A_EXPORTS})
  target_compile_options(${name} PRIVATE ${KVL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${A_EXPORTS}" ${A_LINK_OPTIONS}
                      ${KVL_MODULE_NO_UNDEFINED})
endfunction()

# kvl_vst_plugin(NAME SOURCES <files>... DEPS <targets>...)
# A VST 2 plug-in shared object that exports VSTPluginMain and main and nothing else.
function(kvl_vst_plugin name)
  kvl_plugin_module(${name} EXPORTS ${PROJECT_SOURCE_DIR}/cmake/vst2-exports.map ${ARGN})
endfunction()

# kvl_rtas_plugin(NAME SOURCES <files>... DEPS <targets>...)
# An RTAS plug-in shared object that exports the plug-in library's entry points
# (WinPlugInOpen, WinPlugInClose, _PI_GetRoutineDescriptor) and nothing else.
function(kvl_rtas_plugin name)
  # The exports live in a static library: ask for them so the linker keeps them.
  kvl_plugin_module(${name} EXPORTS ${PROJECT_SOURCE_DIR}/cmake/rtas-exports.map ${ARGN}
                    LINK_OPTIONS "LINKER:--undefined=WinPlugInOpen" "LINKER:--undefined=WinPlugInClose"
                                 "LINKER:--undefined=_PI_GetRoutineDescriptor")
endfunction()

# kvl_ardour_check(NAME PLUGIN <target> PLUGIN_NAME <text> CHUNK_FROM <text> CHUNK_TO <text>
#                  [FAULT <name> EXPECT <regex>])
# Registers the real-host check (tests/hosts/ardour/ardour_check.sh) of one VST 2 plug-in
# under the label "integration". Only in builds without sanitizers: Ardour cannot load a
# sanitized plug-in. With FAULT, the pass-through plug-in's fault switch is set and the
# check must fail with a message matching EXPECT. PLUGIN_NAME "-" takes the name the plug-in
# announces (read through the headless host); "{name}" in CHUNK_FROM and CHUNK_TO stands for it.
function(kvl_ardour_check name)
  cmake_parse_arguments(A "" "PLUGIN;PLUGIN_NAME;CHUNK_FROM;CHUNK_TO;FAULT;EXPECT" "" ${ARGN})
  if(KVL_SANITIZE OR KVL_TSAN)
    return()
  endif()
  set(script ${PROJECT_SOURCE_DIR}/tests/hosts/ardour/ardour_check.sh)
  set(command bash ${script} $<TARGET_FILE:${A_PLUGIN}> ${A_PLUGIN_NAME} ${A_CHUNK_FROM} ${A_CHUNK_TO})
  if(A_PLUGIN_NAME STREQUAL "-")
    set(command ${CMAKE_COMMAND} -E env KVL_VSTHOST=$<TARGET_FILE:kvl-vsthost> ${command})
  endif()
  if(A_FAULT)
    set(command ${CMAKE_COMMAND} -E env KVL_PASSTHROUGH_FAULT=${A_FAULT} ${command})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES LABELS integration TIMEOUT 300 RUN_SERIAL TRUE)
  if(A_FAULT)
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${A_EXPECT}")
  endif()
endfunction()
# libFuzzer builds: every library instrumented for the fuzzer and the sanitizers;
# the fuzz targets add -fsanitize=fuzzer themselves (fuzz/CMakeLists.txt).
if(KVL_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
