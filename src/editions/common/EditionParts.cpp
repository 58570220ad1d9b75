/*
 * Picks an edition's parts at run time through a switch generated from the edition list; a value
 * outside the list gets empty parts, with a null factory and a null editor.
 */
#include "editions/common/EditionParts.h"

EditionParts GetEditionPartsOf(Edition edition) {
    switch (edition) {
#define KVL_EDITION(enumerator, ...) \
    case Edition::enumerator:        \
        return GetEditionParts<Edition::enumerator>();
#include "product/meta/Editions.def"
#undef KVL_EDITION
    }
    return {};
}
