/*
 * Captures the running plug-in's identity, meaning the meta class names and the core's input and
 * output counts, into a record that an archive can hold. Write and Read use the same seven
 * attribute names, so a text written here reads back field for field.
 */
#include "framework/plugin/HVWPluginSettingsMetaData.h"

#include "framework/meta/HVWPluginMetaClass.h"
#include "framework/plugin/PluginCore.h"
#include "framework/serialization/Archive.h"

HVWPluginSettingsMetaData::HVWPluginSettingsMetaData(PluginCore& core) {
    MetaClassHolder meta;
    mSignature = meta->GetName();
    mName = meta->GetProductName();
    mVersion = meta->GetVersion();
    mNotice = meta->GetNotice();
    mManufacturer = meta->GetManufacturer();
    // The configuration is read through without a null check, so the core must already have one
    // when this record is built.
    const IOConfig* config = core.GetIOConfiguration();
    mInputs = config->inputs;
    mOutputs = config->outputs;
}

void HVWPluginSettingsMetaData::Write(Serialization::Archive& archive) {
    archive.WriteString("signature", mSignature.c_str());
    archive.WriteString("name", mName.c_str());
    archive.WriteString("version", mVersion.c_str());
    archive.WriteString("copyright", mNotice.c_str());
    archive.WriteString("manufacturer", mManufacturer.c_str());
    archive.WriteInt("IOConfig.inputs", mInputs);
    archive.WriteInt("IOConfig.outputs", mOutputs);
}

void HVWPluginSettingsMetaData::Read(Serialization::Archive& archive) {
    mSignature = archive.ReadString("signature");
    mName = archive.ReadString("name");
    mVersion = archive.ReadString("version");
    mNotice = archive.ReadString("copyright");
    mManufacturer = archive.ReadString("manufacturer");
    mInputs = archive.ReadInt("IOConfig.inputs");
    mOutputs = archive.ReadInt("IOConfig.outputs");
}
