#pragma once
// The plug-in library's effect group: one per loaded plug-in. It holds the
// maker's and the plug-in's names and the effect types through which the host
// offers the plug-in, and creates process objects for new instances.
//
// The group that exists is the library's current group (GetCurrent); the
// plug-in creates it in NewPlugIn and deletes it in ClosePlugInGroup.
// Host thread that opens the plug-in only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtas/EffectType.h"

class CEffectProcess;

class CEffectGroup {
public:
    CEffectGroup();
    virtual ~CEffectGroup();
    CEffectGroup(const CEffectGroup&) = delete;
    CEffectGroup& operator=(const CEffectGroup&) = delete;

    // The library's group initialisation; 0 on success.
    virtual int32_t InitGroup();
    // Called by the library once the group exists; declares the effect types.
    virtual void DeclareEffectTypes() {}

    void DefineManufacturerNames(const std::string& names, int32_t manufacturerId);
    void DefinePlugInNames(const std::string& names, int32_t value);
    void AddGroupOption(int32_t option) { mOptions.push_back(option); }
    // Takes ownership; a null type is ignored.
    void AddEffectType(CEffectType* type);

    const std::string& GetManufacturerNames() const { return mManufacturerNames; }
    int32_t GetManufacturerID() const { return mManufacturerId; }
    const std::string& GetPlugInNames() const { return mPlugInNames; }
    int32_t GetPlugInNamesValue() const { return mPlugInNamesValue; }
    const std::vector<int32_t>& GetGroupOptions() const { return mOptions; }
    bool IsInitialised() const { return mInitialised; }
    int32_t GetNumEffectTypes() const { return static_cast<int32_t>(mTypes.size()); }
    // Null for an index outside the types.
    const CEffectType* GetEffectType(int32_t index) const;

    // A new instance of the type at index, created by the type's factory and
    // told its type; the caller owns it. Throws CDAEError (kBadIndex for an
    // unknown type, kUnexpected when the factory gives none).
    CEffectProcess* CreateProcess(int32_t typeIndex) const;

    static CEffectGroup* GetCurrent();

private:
    std::string mManufacturerNames;
    int32_t mManufacturerId;
    std::string mPlugInNames;
    int32_t mPlugInNamesValue;
    std::vector<int32_t> mOptions;
    std::vector<std::unique_ptr<CEffectType>> mTypes;
    bool mInitialised;
};
