/*
 * Turns a lens into JSON text and back without losing stored values. Writing walks the field table
 * for each element and lays the text out by hand. Reading runs in two passes: a SAX handler builds
 * the document and refuses repeated keys and deep nesting, then the finished tree is checked
 * against the same field table and copied into the records. Each check reports failure by
 * returning false with a message that starts with the path of the offending value, so the first
 * fault ends the read. The caller's lens and label are assigned only after the last check has
 * passed.
 */
#include "cli/lens_json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "plugin/model/element_defaults.h"
#include "plugin/model/element_fields.h"
#include "plugin/model/element_types.h"
#include "cli/flare_options.h"

namespace {

// Numbers as 32-bit floats: the parser rounds decimal text straight to the
// nearest float and the printer writes the shortest text that reads back as
// the same float, so every stored value survives a round trip exactly.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// ---- names: Windows-1252 bytes <-> UTF-8 -----------------------------------

// Code points of the bytes 0x80..0x9F; every other byte is its own code
// point. The five bytes Windows leaves undefined map to the C1 controls of
// the same value, so every byte string survives the trip.
const uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The table covers only 0x80 to 0x9F. Byte 0x80 gives U+20AC, while 0xE9 is outside the table and
// gives U+00E9.
uint32_t codePointOfByte(uint8_t b) {
    return (b >= 0x80 && b <= 0x9F) ? kWindows1252High[b - 0x80] : b;
}

// The inverse of codePointOfByte. Code points 0x80 to 0x9F are not taken directly, because those
// byte values mean other characters: U+0080 is refused, while U+0081 is found in the table at
// index 1 and gives byte 0x81. On false, b is left as it was.
bool byteOfCodePoint(uint32_t cp, uint8_t& b) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        b = static_cast<uint8_t>(cp);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kWindows1252High[i] == cp) {
            b = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

// Handles one to three UTF-8 bytes, which is enough because no code point from codePointOfByte is
// above 0xFFFF. For U+00E9 the top bits are 3 and the low six are 0x29, giving 0xC3 0xA9.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Text starts at name[1], since name[0] is not part of it, and ends at the first zero byte or at
// the end of the array, so a name without a terminator is still read within bounds. The result is
// always valid UTF-8, whatever bytes the name holds.
std::string nameToUtf8(const FlareElement& e) {
    std::string out;
    for (int i = 1; i < kElementNameSize && e.name[i] != '\0'; ++i)
        appendUtf8(out, codePointOfByte(static_cast<uint8_t>(e.name[i])));
    return out;
}

// The parser has already checked that the text is valid UTF-8.
bool utf8ToName(const std::string& text, std::string& bytes, std::string& problem) {
    bytes.clear();
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        // The lead byte alone decides the length, which is sound only because the text is known to
        // be valid UTF-8. The bytes E2 82 AC start with cp = 2, become 0x82 and then 0x20AC, and
        // are stored as the single byte 0x80.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t cp = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (int k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        i += length;
        uint8_t b = 0;
        // Zero ends a name when it is read back, so everything after it would be lost without a
        // word.
        if (cp == 0) {
            problem = "a name cannot contain the character U+0000";
            return false;
        }
        if (!byteOfCodePoint(cp, b)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
            problem = std::string("the character ") + hex + " has no Windows-1252 byte, so no name can hold it";
            return false;
        }
        bytes += static_cast<char>(b);
    }
    // Measured after conversion, so the limit counts characters and not UTF-8 bytes. Two bytes of
    // the slot are taken: name[0] and the zero at the end.
    if (bytes.size() > kElementNameSize - 2) {
        problem = "a name holds at most " + std::to_string(kElementNameSize - 2) + " characters, this one has " +
                  std::to_string(bytes.size());
        return false;
    }
    return true;
}

// ---- writing ---------------------------------------------------------------

Json floatToJson(float f) {
    // JSON has no literals for these values and the library would print them as null, so they
    // travel as strings, which readFloat turns back into floats.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return f;
}

// The fourth byte is not written. On reading, readColor leaves it alone, so it keeps what the
// element's defaults gave it.
Json colorToJson(const uint8_t (&c)[4]) { return Json::array({c[0], c[1], c[2]}); }

// One line per field, colours on their line, so a diff shows which field of
// which element changed.
void appendElement(std::string& out, const FlareElement& e) {
    // The keys are the field table's, in its order (the order of the record).
    std::vector<std::pair<const char*, Json>> fields;
    for (const ElementField& f : kElementFields) {
        switch (f.kind) {
        case FieldKind::real: fields.emplace_back(f.name, floatToJson(e.*f.real)); break;
        case FieldKind::typeCode: {
            // The type by its name where it has one; codes without one stay codes.
            const ElementTypeInfo* info = findElementType(e.*f.whole);
            fields.emplace_back(f.name, info ? Json(info->listText) : Json(e.*f.whole));
            break;
        }
        case FieldKind::whole: fields.emplace_back(f.name, e.*f.whole); break;
        case FieldKind::flag: fields.emplace_back(f.name, e.*f.flag); break;
        case FieldKind::color: fields.emplace_back(f.name, colorToJson(e.*f.color)); break;
        case FieldKind::text: fields.emplace_back(f.name, nameToUtf8(e)); break;
        }
    }
    out += "    {\n";
    for (size_t i = 0; i < fields.size(); ++i) {
        // Keys are written without escaping, so a name in the field table must not contain quotes
        // or backslashes. Values go through dump(), which does the escaping.
        out += "      \"";
        out += fields[i].first;
        out += "\": ";
        const Json& value = fields[i].second;
        if (value.is_array()) {
            out += "[";
            for (size_t k = 0; k < value.size(); ++k) out += (k ? ", " : "") + value[k].dump();
            out += "]";
        } else {
            out += value.dump();
        }
        out += i + 1 < fields.size() ? ",\n" : "\n";
    }
    out += "    }";
}

// ---- reading ---------------------------------------------------------------

std::string kindOf(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_float: return "a fractional number";
    default: return "a number";
    }
}

// Returns false so that a check can report and leave in one statement. Callers build the path in
// where, such as elements[2].type.
bool fail(std::string& error, const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
}

// Accepts the three strings floatToJson writes as well as any JSON number. Whole numbers are
// rounded to the nearest float, so 16777217 is read as 16777216. On failure out may already have
// been overwritten.
bool readFloat(const Json& v, const std::string& where, float& out, std::string& error) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "inf") out = INFINITY;
        else if (s == "-inf") out = -INFINITY;
        else if (s == "nan") out = NAN;
        else return fail(error, where, "expected a number (or \"inf\", \"-inf\", \"nan\"), got the string \"" + s + "\"");
        return true;
    }
    if (!v.is_number()) return fail(error, where, "expected a number, got " + kindOf(v));
    if (v.is_number_float()) out = v.get<float>();
    else if (v.is_number_unsigned()) out = static_cast<float>(v.get<uint64_t>());
    else out = static_cast<float>(v.get<int64_t>());
    // The infinity and nan strings have returned above, so this refuses only a number that is not
    // finite as a float.
    if (!std::isfinite(out)) return fail(error, where, "the number is too large for a 32-bit float");
    return true;
}

// Reads a whole number from low to high, both included. The test is on how the number is written,
// so 2.0 counts as fractional and is refused. high must not be negative, because it is compared as
// an unsigned value.
bool readInteger(const Json& v, const std::string& where, int64_t low, int64_t high, int64_t& out,
                 std::string& error) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    if (!v.is_number_integer()) return fail(error, where, "expected a whole number from " + range + ", got " + kindOf(v));
    // Must come before the signed conversion: 18446744073709551615 would turn into -1 there and
    // pass a range that allows negative numbers.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(high))
        return fail(error, where, "expected a whole number from " + range + ", got " + v.dump());
    out = v.get<int64_t>();
    if (out < low || out > high) return fail(error, where, "expected a whole number from " + range + ", got " + v.dump());
    return true;
}

// Takes exactly three whole numbers from 0 to 255. Components are stored as they are read, so a
// bad third one leaves the first two changed; the caller has to discard the element on failure.
bool readColor(const Json& v, const std::string& where, uint8_t (&color)[4], std::string& error) {
    if (!v.is_array() || v.size() != 3) {
        const std::string got = v.is_array() ? "an array of " + std::to_string(v.size()) : kindOf(v);
        return fail(error, where, "expected [red, green, blue], got " + got);
    }
    for (size_t i = 0; i < 3; ++i) {
        int64_t c = 0;
        if (!readInteger(v[i], where + "[" + std::to_string(i) + "]", 0, 255, c, error)) return false;
        color[i] = static_cast<uint8_t>(c);
    }
    return true;
}

std::string typeNames() {
    std::string names;
    for (const ElementTypeInfo& info : kElementTypes) names += (names.empty() ? "\"" : ", \"") + std::string(info.listText) + "\"";
    return names;
}

std::string knownElementKeys() {
    std::string keys;
    for (const ElementField& f : kElementFields) keys += (keys.empty() ? "" : ", ") + std::string(f.name);
    return keys;
}

// Fills one element from its object. The type is looked up before the other fields because the
// defaults depend on it, while the object may list its keys in any order. On failure e may be
// partly filled, which is harmless as long as the caller passes a scratch copy.
bool readElement(const Json& object, const std::string& where, FlareElement& e, std::string& error) {
    if (!object.is_object()) return fail(error, where, "expected an element object, got " + kindOf(object));
    const auto type = object.find("type");
    if (type == object.end()) return fail(error, where, "\"type\" is missing; every element needs its type name or code");
    int64_t code = 0;
    if (type->is_string()) {
        int16_t named = 0;
        if (!elementTypeOfName(type->get_ref<const std::string&>(), named))
            return fail(error, where + ".type", "unknown element type \"" + type->get_ref<const std::string&>() +
                                                    "\"; use one of " + typeNames() + ", or a type code");
        code = named;
    } else if (!readInteger(*type, where + ".type", INT16_MIN, INT16_MAX, code, error)) {
        return false;
    }

    // Fields the object leaves out keep the defaults of the type.
    std::memset(&e, 0, sizeof e);
    // Has to run before the loop below, or the defaults would overwrite the values from the file.
    // It is also the only place the type code is handed on, since the loop skips that key.
    setDefaultElement(static_cast<int16_t>(code), e);

    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        const std::string at = where + "." + key;
        const ElementField* f = findElementField(key.c_str());
        if (!f || key.size() != std::strlen(f->name))
            return fail(error, where, "unknown field \"" + key + "\" (an element has: " + knownElementKeys() + ")");
        switch (f->kind) {
        case FieldKind::typeCode: break;  // read above
        case FieldKind::real:
            if (!readFloat(*it, at, e.*f->real, error)) return false;
            break;
        case FieldKind::whole: {
            int64_t v = 0;
            if (!readInteger(*it, at, INT16_MIN, INT16_MAX, v, error)) return false;
            e.*f->whole = static_cast<int16_t>(v);
            break;
        }
        case FieldKind::flag: {
            int64_t v = 0;
            if (!readInteger(*it, at, 0, 255, v, error)) return false;
            e.*f->flag = static_cast<uint8_t>(v);
            break;
        }
        case FieldKind::color:
            if (!readColor(*it, at, e.*f->color, error)) return false;
            break;
        case FieldKind::text: {
            if (!it->is_string()) return fail(error, at, "expected a string, got " + kindOf(*it));
            std::string bytes, problem;
            if (!utf8ToName(it->get_ref<const std::string&>(), bytes, problem)) return fail(error, at, problem);
            // Clears the name the defaults may have set, so a shorter new name is not followed by
            // the rest of an old one. utf8ToName has limited the length, so the last byte stays
            // zero as the terminator.
            std::memset(e.name, 0, sizeof e.name);
            e.name[0] = 'p';  // a name made by the program, not read from a preset file
            std::memcpy(e.name + 1, bytes.data(), bytes.size());
            break;
        }
        }
    }
    return true;
}

// Builds the document as the parser reads it, in linear time: each key is
// checked against a hash set of its object's keys (the ordered map itself
// would look each one up by a scan, quadratic in the keys), and a key that
// appears twice is refused with its path instead of the last one winning.
class DocumentBuilder : public nlohmann::json_sax<Json> {
public:
    explicit DocumentBuilder(Json& root) : root_(root) {}

    bool null() override { return place(Json(nullptr)); }
    bool boolean(bool v) override { return place(Json(v)); }
    bool number_integer(number_integer_t v) override { return place(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return place(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return place(Json(v)); }
    bool string(string_t& v) override { return place(Json(std::move(v))); }
    bool binary(binary_t&) override { return false; }  // not in JSON text
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    // Called before the value it belongs to, and only inside an object, so the stack is not empty.
    // The key is remembered in the frame because the value arrives in a later call, which add()
    // then files under it.
    bool key(string_t& k) override {
        Frame& frame = stack_.back();
        if (!frame.keys.insert(k).second) {
            // path() stops at the object that holds the key, so the key is added here: a second
            // "type" in the third element gives elements[2].type. In the root object path() is
            // empty and no dot is wanted.
            faultPath_ = path() + (stack_.size() > 1 ? "." : "") + k;
            fault_ = "the key appears twice in its object; keep one of them";
            return false;
        }
        frame.key = std::move(k);
        return true;
    }
    // Reached when the parser itself rejects the text. Id 406 is the library's number overflow,
    // which is remembered because its message gives no position and lensFromJson has to add one.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        errorOffset_ = position;
        errorText_ = e.what();
        overflow_ = e.id == 406;
        return false;
    }

    // Whether the document was refused while it was read (a key given
    // twice, nesting no lens has), where and why.
    bool faulted() const { return !fault_.empty(); }
    const std::string& faultPath() const { return faultPath_; }
    const std::string& fault() const { return fault_; }
    const std::string& errorText() const { return errorText_; }
    size_t errorOffset() const { return errorOffset_; }
    bool overflow() const { return overflow_; }

private:
    // One open object or array. The key set is used only for objects and is freed when the
    // container closes, so the same key may appear in different elements.
    struct Frame {
        Json* value;
        std::unordered_set<std::string> keys;
        std::string key;  // of the value being read, in an object (kept for paths)
    };

    // Adds a value where the parser is: the root, the open array's end or
    // the open object's current key. Values already placed never move while
    // their container is open, so the frames' pointers stay valid.
    Json* add(Json&& v) {
        // With no container open, the value is the document itself.
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& frame = stack_.back();
        if (frame.value->is_array()) {
            Json::array_t& array = frame.value->get_ref<Json::array_t&>();
            array.push_back(std::move(v));
            return &array.back();
        }
        Json::object_t& object = frame.value->get_ref<Json::object_t&>();
        // Appends through the vector beneath the ordered map, which skips its search for an equal
        // key; key() must therefore have accepted the key first. The key is copied, not moved,
        // because path() still needs it while the value is open.
        object.Json::object_t::Container::emplace_back(frame.key, std::move(v));
        return &object.back().second;
    }
    bool place(Json&& v) {
        add(std::move(v));
        return true;
    }
    bool open(Json&& v) {
        // Checked before the value is added. The path is cut to 40 characters, since 64 levels of
        // nesting would make it very long.
        if (stack_.size() >= kMostDepth) {
            faultPath_ = path();
            if (faultPath_.size() > 40) faultPath_ = faultPath_.substr(0, 40) + "...";
            fault_ = "nested more than " + std::to_string(kMostDepth) + " levels deep; a lens has 4 levels";
            return false;
        }
        // The container is placed in its parent while still empty and filled through the pointer,
        // so closing it needs no copy.
        Json* placed = add(std::move(v));
        stack_.push_back(Frame{placed, {}, {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    // "elements[2]": where the innermost open object sits.
    std::string path() const {
        std::string text;
        // The innermost frame is left out because its own key or index is not part of where it
        // sits. An outer array already contains its open child as the last item, so size() - 1 is
        // that child's index and cannot underflow.
        for (size_t i = 0; i + 1 < stack_.size(); ++i) {
            const Frame& frame = stack_[i];
            if (frame.value->is_array()) text += "[" + std::to_string(frame.value->size() - 1) + "]";
            else text += (text.empty() ? "" : ".") + frame.key;
        }
        return text;
    }

    Json& root_;
    // Open containers from the root inwards, empty before the root is opened and again after it is
    // closed.
    std::vector<Frame> stack_;
    // A lens is 4 levels deep; far deeper text is refused before its
    // levels take memory.
    static constexpr size_t kMostDepth = 64;

    // The fault strings are set when this class refuses the document, the error members when the
    // parser does. Either one stops the parse, so at most one group is filled.
    std::string faultPath_, fault_, errorText_;
    size_t errorOffset_ = 0;
    bool overflow_ = false;
};

// " at line L, column C" of a byte offset.
std::string positionText(const std::string& text, size_t offset) {
    size_t line = 1, column = 0;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string parseErrorText(const char* what) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
    std::string text = what;
    // Only the library's own bracketed prefix is removed; text without it is returned whole.
    const size_t bracket = text.find("] ");
    if (text.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) text.erase(0, bracket + 2);
    return text;
}

}  // namespace

std::string elementNameText(const FlareElement& element) { return nameToUtf8(element); }

// Empty label fields are left out, and lensFromJson reads a missing one as empty. Label text must
// be valid UTF-8, because dump() throws on anything else.
std::string lensToJson(const Lens& lens, const LensLabel& label) {
    // The stored count is not relied on: a negative one is written as 0 and one above the maximum
    // as the maximum, so the loop stays inside the element array and the written count matches the
    // elements.
    const int32_t count = lens.count < 0 ? 0 : (lens.count > kMaxLensElements ? kMaxLensElements : lens.count);
    std::string out = "{\n";
    if (!label.name.empty()) out += "  \"name\": " + Json(label.name).dump() + ",\n";
    if (!label.description.empty()) out += "  \"description\": " + Json(label.description).dump() + ",\n";
    out += "  \"count\": " + std::to_string(count) + ",\n  \"elements\": [";
    for (int32_t i = 0; i < count; ++i) {
        out += i == 0 ? "\n" : ",\n";
        appendElement(out, lens.elements[i]);
    }
    // Without elements the bracket closes on the same line, giving an empty pair of brackets.
    out += count > 0 ? "\n  ]\n}\n" : "]\n}\n";
    return out;
}

bool lensFromJson(const std::string& text, Lens& lens, std::string& error, LensLabel* label) {
    Json root;
    DocumentBuilder builder(root);
    // False means either that the builder refused the document or that the text is not valid JSON.
    // The two are told apart below, since only the builder's own refusals come with a path.
    if (!Json::sax_parse(text, &builder)) {
        const std::string& at = builder.faultPath();
        if (builder.faulted()) {
            // Told by the outermost field that holds the fault: a field a
            // lens does not have, a "count" or "elements" of the wrong kind.
            const std::string top = at.substr(0, at.find_first_of(".["));
            const char next = top.size() < at.size() ? at[top.size()] : ' ';
            const char* kind = next == '.' ? "an object" : "an array";
            if (!at.empty() && at[0] == '[')
                return fail(error, "the top level", "expected an object with \"elements\", got an array");
            if (top != "count" && top != "elements")
                return fail(error, "the top level", "unknown field \"" + top + "\" (a lens has: count, elements)");
            if (top == "count")
                return fail(error, "count", "expected a whole number from 0 to " + std::to_string(kMaxLensElements) +
                                                ", got " + kind);
            if (next == '.') return fail(error, "elements", "expected an array, got an object");
            return fail(error, at, builder.fault());
        }
        if (builder.overflow()) {
            // A number beyond the range of a 32-bit float; the exception
            // does not say where, the parser's offset does.
            error = "JSON " + parseErrorText(builder.errorText().c_str()) + positionText(text, builder.errorOffset()) +
                    " (too large for a 32-bit float)";
        } else {
            error = "JSON " + parseErrorText(builder.errorText().c_str());
        }
        return false;
    }
    if (!root.is_object()) return fail(error, "the top level", "expected an object with \"elements\", got " + kindOf(root));
    LensLabel read;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || key == "description") {
            if (!it->is_string()) return fail(error, key, "expected a string, got " + kindOf(*it));
            (key == "name" ? read.name : read.description) = it->get<std::string>();
            continue;
        }
        if (key != "count" && key != "elements")
            return fail(error, "the top level",
                        "unknown field \"" + key + "\" (a lens has: name, description, count, elements)");
    }
    const auto elements = root.find("elements");
    if (elements == root.end()) return fail(error, "the top level", "\"elements\" is missing");
    if (!elements->is_array()) return fail(error, "elements", "expected an array, got " + kindOf(*elements));
    // This limit is what keeps the element loop below inside the fixed array, so it has to stay
    // ahead of it.
    if (elements->size() > static_cast<size_t>(kMaxLensElements))
        return fail(error, "elements", std::to_string(elements->size()) + " elements, but a lens holds at most " +
                                           std::to_string(kMaxLensElements));
    const auto count = root.find("count");
    // "count" is optional, and the array's own size is what gets stored. When it is given it must
    // agree, so three elements with a count of 2 are refused and not cut short.
    if (count != root.end()) {
        int64_t n = 0;
        if (!readInteger(*count, "count", 0, kMaxLensElements, n, error)) return false;
        if (n != static_cast<int64_t>(elements->size()))
            return fail(error, "count", std::to_string(n) + " does not match the " + std::to_string(elements->size()) +
                                            " elements (leave \"count\" out or correct it)");
    }

    // Build the whole lens aside, so a refused file changes nothing.
    std::unique_ptr<Lens> loaded(new Lens(lens));
    // Slots from the new count onwards keep what the caller's lens had: reading two elements into
    // a lens of five replaces slots 0 and 1 and leaves 2 to 4 as they were, outside the count.
    loaded->count = static_cast<int32_t>(elements->size());
    for (size_t i = 0; i < elements->size(); ++i) {
        if (!readElement((*elements)[i], "elements[" + std::to_string(i) + "]", loaded->elements[i], error)) return false;
    }
    // Nothing below can refuse the file, so lens and label change together or not at all. A file
    // without a name or description empties those fields of the caller's label.
    lens = *loaded;
    if (label) *label = read;
    return true;
}
