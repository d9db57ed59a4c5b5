/*
 * Looks up rows of the field table by name and reads numeric fields through the member pointers
 * those rows hold.
 */
#include "plugin/model/element_fields.h"

#include <cstring>

const ElementField* findElementField(const char* name) {
    for (const ElementField& field : kElementFields) {
        if (std::strcmp(field.name, name) == 0) return &field;
    }
    return nullptr;
}

double fieldNumber(const FlareElement& element, FieldId id) {
    const ElementField& field = elementField(id);
    // The kind is tested first because a row's other member pointers are null.
    switch (field.kind) {
    case FieldKind::real: return element.*field.real;
    case FieldKind::whole:
    case FieldKind::typeCode: return element.*field.whole;
    case FieldKind::flag: return element.*field.flag;
    case FieldKind::color:
    case FieldKind::text: break;
    }
    return 0.0;
}
