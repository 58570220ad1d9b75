#include "product/meta/EditionInfo.h"

#include "framework/core/FourCharCode.h"

namespace {

// The trailing blanks in some names are part of the names the host shows.
const EditionInfo kEditions[] = {
    {Edition::Multimeter, "KVL Multimeter", FourCharCode("KvMM"), FourCharCode("787c"), true,
     "KVL Multimeter\nKVL Multi\nKVLMulti\nKMulti\nMulti\nMul",
     "KVL Multimeter 1ch\nKVL Multi 1ch\nKVLMulti1\nKMulti1\nMulti\nMul",
     "KVL Multimeter 2ch\nKVL Multi 2ch\nKVLMulti2\nKMulti2\nMulti\nMul", 5420, 0, 501},
    {Edition::SpectrumAnalyzer, "KVL Spectrum Analyzer", FourCharCode("KvPS"), FourCharCode("1782"), true,
     "KVL Spectrum Analyzer\nKVL Spectrum An\nKVL Spectrum\nKVL Spec\nKVLSpec\nSpecA\nSpAn\nSpA",
     "KVL Spectrum Analyzer 1ch\nKVL Spectrum 1ch\nKVL Spectrum 1\nKVL Spec\nKVLSpec\nSpecA\nSpAn\nSpA",
     "KVL Spectrum Analyzer 2ch\nKVL Spectrum 2ch\nKVL Spectrum 2\nKVL Spec\nKVLSpec\nSpecA\nSpAn\nSpA", 1000, 0, 602},
    {Edition::LevelMeter, "KVL Level Meter", FourCharCode("KvPL"), FourCharCode("9112"), true,
     "KVL Level Meter  \nKVL Level Met  \nKVL LevelMet \nKVL Level \nKVL Lev \nLevel \nLevl \nLev \nLev",
     "KVL Level Meter 1ch \nKVL Level Met 1ch\nKVL LevelMet 1\nKVL Level 1\nKVL Lev\nLevel\nLevl\nLev\nLev",
     "KVL Level Meter 2ch \nKVL Level Met 2ch\nKVL LevelMet 2\nKVL Level 2\nKVL Lev\nLevel\nLevl\nLev\nLev", 5300, 0, 605},
    {Edition::StereoAnalyzer, "KVL Stereo Analyzer", FourCharCode("KvPP"), FourCharCode("p43r"), false,
     "KVL Stereo Analyzer\nKVL Stereo An\nKVL Stereo\nKVL Ster\nKVLSter\nSterA\nStAn\nStA",
     "</n/a>",
     nullptr, 5200, 0, 497},
    {Edition::HorzLevelMeter, "KVL Level Meter(H)", FourCharCode("KvHL"), FourCharCode("o5x2"), true,
     "KVL Level Meter H\nKVL Level Met H\nKVL LevelMetH\nKVL LevelH\nKVL LevH\nLevelH\nLevlH\nLevH\nLvH",
     "KVL Level Meter H 1ch\nKVL Level Met H 1ch\nKVL LevelMet 1\nKVL Level 1\nKVL Lev\nLevel\nLevl\nLev\nLev",
     "KVL Level Meter H 2ch\nKVL Level Met H 2ch\nKVL LevelMet 2\nKVL Level 2\nKVL Lev\nLevel\nLevl\nLev\nLev", 5800, 0, 170},
    {Edition::ClipStatistics, "KVL Statistics", FourCharCode("KvPC"), FourCharCode("8041"), true,
     "KVL Statistics\nKVL Stats\nKVLStats\nKStats\nStats\nStat\nSta",
     "KVL Statistics 1ch\nKVL Stats 1ch\nKVLStats1\nStats1\nStats\nStat\nSta",
     "KVL Statistics 2ch\nKVL Stats 2ch\nKVLStats2\nStats2\nStats\nStat\nSta", 5400, 0, 368},
};

}  // namespace

const EditionInfo& GetEditionInfo(Edition edition) {
    for (const EditionInfo& info : kEditions) {
        if (info.edition == edition) {
            return info;
        }
    }
    return kEditions[0];
}

std::vector<IOConfig> EditionIOConfigurations(const EditionInfo& info) {
    std::vector<IOConfig> configs = {{2, 2}};
    if (info.hasMonoConfiguration) {
        configs.push_back({1, 1});
    }
    return configs;
}
