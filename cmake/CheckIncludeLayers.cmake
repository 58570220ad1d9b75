# Checks every #include edge of src/ against the layers, lowest first:
#   platform, dsp < framework < product < meters, spectrum < editions < hosts
# A file may include its own unit and any unit of a lower layer, never one of its own
# layer or above. Units are the top folders of src/, except that hosts/vst and hosts/rtas
# are separate units, and the DSP kernels (meters/kernels, spectrum/kernels) and dsp/ are
# std-only: they include the standard library, dsp/ and their own folder, nothing else.
#   cmake -DSRC=<src folder> -P cmake/CheckIncludeLayers.cmake
# Prints every forbidden edge and fails when there is one.

cmake_minimum_required(VERSION 3.25)

if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src folder> -P CheckIncludeLayers.cmake")
endif()

set(rank_platform 0)
set(rank_dsp 0)
set(rank_framework 1)
set(rank_product 2)
set(rank_meters 3)
set(rank_spectrum 3)
set(rank_editions 4)
set(rank_hosts 5)

# Edges that are allowed for now, each with the reason it is still there.
set(known_exceptions
    # The hand-off flags move from the meter kernels to framework/audio.
    "spectrum/SpecCaptureAgentDyn.h -> meters/kernels/HandOffFlags.h")

# unit_of(<path below src> <out-unit> <out-top>)
function(unit_of path out_unit out_top)
  string(REPLACE "/" ";" parts "${path}")
  list(LENGTH parts count)
  list(GET parts 0 top)
  set(unit ${top})
  if(count GREATER 2)
    list(GET parts 1 second)
    if(top STREQUAL "hosts" OR second STREQUAL "kernels")
      set(unit "${top}/${second}")
    endif()
  endif()
  set(${out_unit} ${unit} PARENT_SCOPE)
  set(${out_top} ${top} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.hpp ${SRC}/*.cpp ${SRC}/*.c)
list(SORT files)
set(violations 0)
set(edges 0)
foreach(file IN LISTS files)
  unit_of(${file} from_unit from_top)
  if(NOT DEFINED rank_${from_top})
    message(SEND_ERROR "${file}: src/${from_top} is in no layer; add it to cmake/CheckIncludeLayers.cmake")
    math(EXPR violations "${violations} + 1")
    continue()
  endif()
  set(std_only FALSE)
  if(from_unit MATCHES "/kernels$" OR from_top STREQUAL "dsp")
    set(std_only TRUE)
  endif()
  file(STRINGS ${SRC}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    if(NOT target MATCHES "/")
      continue()  # a standard or system header, or one beside the file
    endif()
    unit_of(${target} to_unit to_top)
    if(NOT DEFINED rank_${to_top})
      continue()  # a system library header (X11/Xlib.h, ft2build paths, ...)
    endif()
    math(EXPR edges "${edges} + 1")
    if(to_unit STREQUAL from_unit)
      continue()
    endif()
    set(allowed FALSE)
    if(std_only)
      if(to_top STREQUAL "dsp")
        set(allowed TRUE)
      endif()
    elseif(rank_${to_top} LESS rank_${from_top})
      set(allowed TRUE)
    elseif(to_top STREQUAL from_top AND NOT to_unit MATCHES "^hosts/")
      set(allowed TRUE)  # a folder's own kernels
    endif()
    if(NOT allowed AND NOT "${file} -> ${target}" IN_LIST known_exceptions)
      message("forbidden include: src/${file} (${from_unit}) -> ${target} (${to_unit})")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files file_count)
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the layers in ${file_count} files")
endif()
message("include layers: ${edges} edges in ${file_count} files follow the layers")
