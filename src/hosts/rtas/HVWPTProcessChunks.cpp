// HVWPTProcess: the own chunk (the core's programs text after the library's
// chunk header), the library's controls chunk, host meters and clip indicators.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/plugin/HostCoreInterface.h"
#include "hosts/rtas/HVWPTProcess.h"
#include "platform/rtas/DAEError.h"

namespace {

// The core's programs text; length 0 when there is none.
int32_t CoreChunk(HostStateInterface* core, void** data) {
    *data = nullptr;
    if (core == nullptr) {
        return 0;
    }
    const int32_t length = core->GetChunk(data, true);
    return *data != nullptr && length > 0 ? length : 0;
}

// A host meter value: full scale 1.0 becomes 2^31, clamped into 32 bits.
int32_t MeterToHost(float value) {
    const double scaled = static_cast<double>(value) * 2147483648.0;
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(scaled);
}

}  // namespace

int32_t HVWPTProcess::GetChunkSize(int32_t chunkId, int32_t* size) {
    try {
        if (mOwnChunkDeclared && chunkId == mOwnChunkId) {
            void* data = nullptr;
            const int32_t length = CoreChunk(mCore, &data);
            if (length >= 1 && length <= std::numeric_limits<int32_t>::max() - kChunkHeaderSize) {
                *size = length + kChunkHeaderSize;
            }
            return 0;
        }
        return CEffectProcess::GetChunkSize(chunkId, size);
    } catch (...) {
        mFailures.Note("GetChunkSize");
        return 0;
    }
}

int32_t HVWPTProcess::GetChunk(int32_t chunkId, ChunkRecordHeader* record) {
    try {
        if (mOwnChunkDeclared && chunkId == mOwnChunkId) {
            void* data = nullptr;
            const int32_t length = CoreChunk(mCore, &data);
            // The record holds what the size query answered; a text that grew
            // since then must not be written past its end.
            if (length > record->size - kChunkHeaderSize) {
                return RtasErr::kBadChunk;
            }
            record->size = length + kChunkHeaderSize;
            if (length > 0) {
                std::memcpy(ChunkData(record), data, static_cast<size_t>(length));
            }
            return 0;
        }
        return CEffectProcess::GetChunk(chunkId, record);
    } catch (...) {
        mFailures.Note("GetChunk");
        return 0;
    }
}

int32_t HVWPTProcess::SetChunk(int32_t chunkId, const ChunkRecordHeader* record) {
    if (mOwnChunkDeclared && chunkId == mOwnChunkId) {
        // The core tells the user why a chunk could not be read; the host learns that it
        // was not taken.
        bool taken = false;
        try {
            const int32_t length = record->size - kChunkHeaderSize;
            taken = mCore != nullptr && length >= 0 && mCore->SetChunk(ChunkData(record), length, true);
        } catch (...) {
            mFailures.Note("SetChunk");
        }
        return taken ? 0 : RtasErr::kBadChunk;
    }
    if (chunkId == kControlsChunkId) {
        try {
            if (mCore != nullptr) {
                mCore->OnControlsStateChunk();
            }
        } catch (...) {
            mFailures.Note("SetChunk");
            return 0;
        }
    }
    return CEffectProcess::SetChunk(chunkId, record);
}

std::vector<HostMeterRecord> HVWPTProcess::GetOrderedHostMeters() {
    std::vector<HostMeterRecord> records;
    mMetaClass->GetHostMeters(mIOConfig, &records);
    std::vector<HostMeterRecord> ordered;
    for (int32_t kind : {0, 2, 1}) {
        for (const HostMeterRecord& record : records) {
            if (record.kind == kind) {
                ordered.push_back(record);
            }
        }
    }
    return ordered;
}

void HVWPTProcess::DeclareHostMeters() {
    for (const HostMeterRecord& record : GetOrderedHostMeters()) {
        AddMeter(HostMeterDescription{record.name, record.kind, record.flag});
    }
}

int32_t HVWPTProcess::GetMeterValues(int32_t* values, uint8_t* clips) {
    try {
        const std::vector<HostMeterRecord> records = GetOrderedHostMeters();
        // Only the meters declared to the host have room in its arrays.
        const size_t count = std::min(records.size(), static_cast<size_t>(GetNumMeters()));
        for (size_t i = 0; i < count && mCore != nullptr; ++i) {
            const float value = mCore->GetHostMeterValue(records[i].meterId);
            if (value == -1.0f) {
                values[i] = -1;
                clips[i] = 1;
                SetClipFlag(true);
            } else {
                values[i] = MeterToHost(value);
                clips[i] = 0;
            }
        }
    } catch (...) {
        // Values not yet written stay as the library passed them.
        mFailures.Note("GetMeterValues");
    }
    return 0;
}

int32_t HVWPTProcess::ClearClipIndicators() {
    try {
        CEffectProcess::ClearClipIndicators();
        if (mCore != nullptr) {
            mCore->ClearClipIndicators();
        }
    } catch (...) {
        // The indicators stay as they are.
        mFailures.Note("ClearClipIndicators");
    }
    return 0;
}

int32_t HVWPTProcess::GetLatencySamples(int32_t* samples) {
    *samples = GetLatency();
    return 0;
}
