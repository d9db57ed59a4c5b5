// The fields of a FlareElement by name: one row per field, in the order of
// the record, with the member it is and what kind of value it holds. The
// JSON form of a lens, the Lens Editor's panel and `beamforge lens show`
// all name and reach the fields through this table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/model/flare_records.h"

enum class FieldKind : uint8_t {
    real,      // float
    whole,     // int16_t
    typeCode,  // the int16_t type code, named by its element type where it has one
    flag,      // uint8_t
    color,     // uint8_t[4]: red, green, blue and a byte no pixel sees
    text,      // the name: a slot byte, then zero-terminated text
};

// In the order of the record.
enum class FieldId : uint8_t {
    brightness, scale, angle, softness, position, extraA, extraB,
    type, count, extraCount, sides, seed1, seed2, seed3,
    anamorphic, option, enabled, color1, color2, name,
};

struct ElementField {
    FieldId id;
    const char* name;  // as the record spells it; also the JSON key
    FieldKind kind;
    // The member, of the one pointer its kind uses (the others are null).
    float FlareElement::*real;
    int16_t FlareElement::*whole;  // whole and typeCode
    uint8_t FlareElement::*flag;
    uint8_t (FlareElement::*color)[4];
};

namespace element_fields_detail {
constexpr ElementField real(FieldId id, const char* name, float FlareElement::*m) {
    return {id, name, FieldKind::real, m, nullptr, nullptr, nullptr};
}
constexpr ElementField whole(FieldId id, const char* name, int16_t FlareElement::*m, FieldKind kind = FieldKind::whole) {
    return {id, name, kind, nullptr, m, nullptr, nullptr};
}
constexpr ElementField flag(FieldId id, const char* name, uint8_t FlareElement::*m) {
    return {id, name, FieldKind::flag, nullptr, nullptr, m, nullptr};
}
constexpr ElementField color(FieldId id, const char* name, uint8_t (FlareElement::*m)[4]) {
    return {id, name, FieldKind::color, nullptr, nullptr, nullptr, m};
}
constexpr ElementField text(FieldId id, const char* name) {
    return {id, name, FieldKind::text, nullptr, nullptr, nullptr, nullptr};
}
}  // namespace element_fields_detail

inline constexpr ElementField kElementFields[] = {
    element_fields_detail::real(FieldId::brightness, "brightness", &FlareElement::brightness),
    element_fields_detail::real(FieldId::scale, "scale", &FlareElement::scale),
    element_fields_detail::real(FieldId::angle, "angle", &FlareElement::angle),
    element_fields_detail::real(FieldId::softness, "softness", &FlareElement::softness),
    element_fields_detail::real(FieldId::position, "position", &FlareElement::position),
    element_fields_detail::real(FieldId::extraA, "extraA", &FlareElement::extraA),
    element_fields_detail::real(FieldId::extraB, "extraB", &FlareElement::extraB),
    element_fields_detail::whole(FieldId::type, "type", &FlareElement::type, FieldKind::typeCode),
    element_fields_detail::whole(FieldId::count, "count", &FlareElement::count),
    element_fields_detail::whole(FieldId::extraCount, "extraCount", &FlareElement::extraCount),
    element_fields_detail::whole(FieldId::sides, "sides", &FlareElement::sides),
    element_fields_detail::whole(FieldId::seed1, "seed1", &FlareElement::seed1),
    element_fields_detail::whole(FieldId::seed2, "seed2", &FlareElement::seed2),
    element_fields_detail::whole(FieldId::seed3, "seed3", &FlareElement::seed3),
    element_fields_detail::flag(FieldId::anamorphic, "anamorphic", &FlareElement::anamorphic),
    element_fields_detail::flag(FieldId::option, "option", &FlareElement::option),
    element_fields_detail::flag(FieldId::enabled, "enabled", &FlareElement::enabled),
    element_fields_detail::color(FieldId::color1, "color1", &FlareElement::color1),
    element_fields_detail::color(FieldId::color2, "color2", &FlareElement::color2),
    element_fields_detail::text(FieldId::name, "name"),
};

constexpr int kElementFieldCount = static_cast<int>(sizeof kElementFields / sizeof kElementFields[0]);

constexpr bool fieldRowsFollowTheirIds() {
    for (int i = 0; i < kElementFieldCount; ++i) {
        if (static_cast<int>(kElementFields[i].id) != i) return false;
    }
    return true;
}
static_assert(fieldRowsFollowTheirIds(), "kElementFields holds one row per FieldId, in FieldId order");

constexpr const ElementField& elementField(FieldId id) { return kElementFields[static_cast<int>(id)]; }

// The row of a field name ("seed1"), or nullptr.
const ElementField* findElementField(const char* name);

// A real, whole, type or flag field as a number (integers widened); 0 for
// colours and the name.
double fieldNumber(const FlareElement& element, FieldId id);
