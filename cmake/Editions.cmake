# The editions, read from the one edition list, src/product/meta/Editions.def, which C++
# reads too (the `Edition` enumeration, the edition table, each edition's parts). Each
# entry there begins a line with "KVL_EDITION(<Enumerator>,"; KVL_EDITIONS holds the
# enumerators in list order. The plug-in targets of every host format, the tests and the
# benchmarks are made from KVL_EDITIONS. Names, ids and the rest of what a host sees come
# from the list's entries through the edition table, never from here.
set(KVL_EDITION_LIST ${CMAKE_CURRENT_LIST_DIR}/../src/product/meta/Editions.def)
cmake_path(NORMAL_PATH KVL_EDITION_LIST)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KVL_EDITION_LIST})
file(STRINGS ${KVL_EDITION_LIST} kvl_edition_entries REGEX "^KVL_EDITION\\(")
set(KVL_EDITIONS)
foreach(entry IN LISTS kvl_edition_entries)
  if(NOT entry MATCHES "^KVL_EDITION\\(([A-Z][A-Za-z0-9]*),")
    message(FATAL_ERROR "${KVL_EDITION_LIST}: an entry must begin \"KVL_EDITION(<Enumerator>,\": ${entry}")
  endif()
  list(APPEND KVL_EDITIONS ${CMAKE_MATCH_1})
endforeach()
if(NOT KVL_EDITIONS)
  message(FATAL_ERROR "${KVL_EDITION_LIST} declares no edition")
endif()

# kvl_edition_key(<Edition> <out-var>): the edition's key in file and test names,
# e.g. HorzLevelMeter -> horz_level_meter.
function(kvl_edition_key edition out)
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" key "${edition}")
  string(TOLOWER "${key}" key)
  set(${out} ${key} PARENT_SCOPE)
endfunction()

# kvl_edition_target(<Edition> <format> <out-var>): the plug-in target of the edition in
# one host format (vst, rtas), e.g. kvl_horz_level_meter_vst.
function(kvl_edition_target edition format out)
  kvl_edition_key(${edition} key)
  set(${out} kvl_${key}_${format} PARENT_SCOPE)
endfunction()

# kvl_edition_targets(<format> <out-var>): every edition's plug-in target in one host format.
function(kvl_edition_targets format out)
  set(targets)
  foreach(edition IN LISTS KVL_EDITIONS)
    kvl_edition_target(${edition} ${format} target)
    list(APPEND targets ${target})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Each edition's own parts are in src/editions/<key>/<Enumerator>Edition.cpp
# (editions/common/EditionParts.h); say so here rather than fail at the link.
foreach(edition IN LISTS KVL_EDITIONS)
  kvl_edition_key(${edition} key)
  set(parts ${CMAKE_CURRENT_LIST_DIR}/../src/editions/${key}/${edition}Edition.cpp)
  if(NOT EXISTS ${parts})
    cmake_path(NORMAL_PATH parts)
    message(FATAL_ERROR "The edition ${edition} (${KVL_EDITION_LIST}) has no ${parts}, "
                        "which defines GetEditionParts<Edition::${edition}>()")
  endif()
endforeach()
