# The editions, declared once for the build. Each entry is an `Edition` enumerator
# (src/product/meta/EditionInfo.h); the plug-in targets of every host format, the tests
# and the benchmarks are made from this list. Names, ids and the rest of what a host sees
# come from the edition table (src/product/meta/EditionInfo.cpp), never from here.
set(KVL_EDITIONS
    Multimeter
    SpectrumAnalyzer
    LevelMeter
    StereoAnalyzer
    HorzLevelMeter
    ClipStatistics)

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
