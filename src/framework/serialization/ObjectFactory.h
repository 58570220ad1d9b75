#pragma once
// ObjectFactory: an optional registry of type name -> creator, through which a
// reading archive creates the objects that persistent pointers refer to.
// No archive of the plug-ins uses one; it serves tools and tests.
// Not thread-safe; fill it before use.

#include <map>
#include <memory>
#include <string>

namespace Serialization {

class Serializable;

class ObjectFactory {
public:
    using Creator = std::unique_ptr<Serializable> (*)();

    // Registers (or replaces) the creator of a type name.
    void Register(const std::string& typeName, Creator creator) { mCreators[typeName] = creator; }
    // A new object of that type; empty when no creator is registered.
    std::unique_ptr<Serializable> Create(const std::string& typeName) const;

private:
    std::map<std::string, Creator> mCreators;
};

}  // namespace Serialization
