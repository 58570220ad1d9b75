# Fails when a C++ file of the tree differs from the style in .clang-format.
# Run with -DROOT=<project root> -DCLANG_FORMAT=<the pinned clang-format>.
# The version is pinned (scripts/setup.sh installs it) because the tool's output
# changes between releases; every file is checked, so a new file is too.
if(NOT EXISTS "${CLANG_FORMAT}")
  message(FATAL_ERROR "format: ${CLANG_FORMAT} not found (bash scripts/setup.sh installs it)")
endif()
set(files)
foreach(dir src tests bench tools fuzz)
  file(GLOB_RECURSE found "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/*.h")
  list(APPEND files ${found})
endforeach()
list(SORT files)
list(LENGTH files count)
execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run --Werror ${files}
                WORKING_DIRECTORY "${ROOT}" RESULT_VARIABLE result ERROR_VARIABLE diagnostics)
if(NOT result EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted" lines "${diagnostics}")
  set(names)
  foreach(line ${lines})
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error: code should be clang-formatted" "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(JOIN names "\n  " shown)
  message(FATAL_ERROR "format: these files differ from .clang-format (run ${CLANG_FORMAT} -i on them):\n  ${shown}")
endif()
message(STATUS "format: ${count} files follow .clang-format")
