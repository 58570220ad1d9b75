#pragma once
// What each edition brings of its own to the code the editions share: the
// core factory (its services, in the order that is their settings format)
// and its editor. Every entry of the edition list (product/meta/Editions.def)
// has a GetEditionParts<Edition::<Enumerator>> below; the edition defines it
// in its own folder, src/editions/<key>/<Enumerator>Edition.cpp, so adding an
// edition touches no shared switch. An entry without that definition fails
// to link, naming the missing specialisation.
// Process-wide constant data; any thread.

#include "product/editor/EditionEditor.h"
#include "product/meta/EditionInfo.h"
#include "product/meta/HVWKavrelMetaClass.h"

struct EditionParts {
    KavrelCoreFactory coreFactory = nullptr;  // builds `Kavrel` with the edition's services
    const EditionEditor* editor = nullptr;    // main-frame size and builder
};

template <Edition edition>
EditionParts GetEditionParts();

#define KVL_EDITION(enumerator, ...) \
    template <>                      \
    EditionParts GetEditionParts<Edition::enumerator>();
#include "product/meta/Editions.def"
#undef KVL_EDITION

// The parts of an edition chosen at run time; none for a value outside the list.
EditionParts GetEditionPartsOf(Edition edition);
