/*
 * Turns the text of an XML property list into a tree of values. parse() checks the size, lets
 * tinyxml2 build the document, and hands the root element to a Converter, which recurses through
 * dicts and arrays. The steps share one error string: the first reason written to it stops the
 * conversion, and a string that is not empty makes parse() answer null. parseFile() puts reading
 * and logging around this.
 */
#include "engine/content/PlistParser.h"

#include "engine/base/Log.h"
#include "engine/content/ContentReader.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

using tinyxml2::XMLElement;

// Numbers may stand on lines of their own, so " 42\n" gives "42". Null, which tinyxml2 answers for
// an element without text, gives an empty string, and so does text of blanks alone.
std::string trimmed(const char* text) {
    if (!text) return {};
    const char* b = text;
    while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r')
        ++b;
    const char* e = b + std::strlen(b);
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r'))
        --e;
    return std::string(b, e);
}

// The whole string must be a decimal number: "12px" leaves `end` short of the end and is refused.
// strtoll never clears errno, so it is reset first; otherwise an old ERANGE would refuse a good
// number. `out` is written only on success.
bool parseInteger(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

bool parseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod reads "inf" and "nan" without a range error, so the finite test is what refuses them.
    if (errno == ERANGE || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Serves one document: the count runs on through the recursion. It holds a reference to the
// caller's error string, which must outlive it.
class Converter {
public:
    explicit Converter(std::string& error) : error_(error) {}

    bool convert(const XMLElement* e, int depth, Value& out) {
        // Containers count as well as the values in them, but keys do not. Value 200000 is still
        // accepted, the next one is refused.
        if (++count_ > PlistParser::kMaxValues) return fail("too many values");
        const char* tag = e->Name();
        if (std::strcmp(tag, "dict") == 0) return convertDict(e, depth, out);
        if (std::strcmp(tag, "array") == 0) return convertArray(e, depth, out);
        if (std::strcmp(tag, "string") == 0 || std::strcmp(tag, "date") == 0 || std::strcmp(tag, "data") == 0) {
            // Unlike numbers, text is kept with its blanks, and the content of <data> stays as the
            // encoded text.
            out = Value(std::string(e->GetText() ? e->GetText() : ""));
            return true;
        }
        if (std::strcmp(tag, "true") == 0) {
            out = Value(true);
            return true;
        }
        if (std::strcmp(tag, "false") == 0) {
            out = Value(false);
            return true;
        }
        if (std::strcmp(tag, "integer") == 0) {
            const std::string s = trimmed(e->GetText());
            int64_t i = 0;
            double d = 0;
            // Some writers put "1.0" in an integer; that reads as a real. An
            // integer out of range is an error, not a rounded real.
            const bool looksReal = s.find_first_of(".eE") != std::string::npos;
            if (parseInteger(s, i))
                out = Value(i);
            else if (looksReal && parseReal(s, d))
                out = Value(d);
            else
                return fail("bad integer \"" + s.substr(0, 40) + "\"");
            return true;
        }
        if (std::strcmp(tag, "real") == 0) {
            const std::string s = trimmed(e->GetText());
            double d = 0;
            if (!parseReal(s, d)) return fail("bad real \"" + s.substr(0, 40) + "\"");
            out = Value(d);
            return true;
        }
        return fail(std::string("unknown element <") + std::string(tag).substr(0, 40) + ">");
    }

private:
    bool convertDict(const XMLElement* e, int depth, Value& out) {
        // The root has depth 0, so 64 containers may lie within one another and the 65th is
        // refused.
        if (depth >= PlistParser::kMaxDepth) return fail("nested too deeply");
        ValueMap map;
        for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) return fail("dict entry without <key>");
            const XMLElement* v = k->NextSiblingElement();
            const std::string key = k->GetText() ? k->GetText() : "";
            if (!v) return fail("key \"" + key.substr(0, 40) + "\" has no value");
            Value child;
            if (!convert(v, depth + 1, child)) return false;
            map[key] = std::move(child);
            // Steps onto the value, so that the loop's own step reaches the next key. A key that
            // appears twice keeps its later value.
            k = v;
        }
        out = Value(std::move(map));
        return true;
    }

    bool convertArray(const XMLElement* e, int depth, Value& out) {
        if (depth >= PlistParser::kMaxDepth) return fail("nested too deeply");
        ValueVector vec;
        for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            Value child;
            if (!convert(c, depth + 1, child)) return false;
            vec.push_back(std::move(child));
        }
        // Handed over only when complete: a bad element returns earlier and leaves `out` as it
        // was.
        out = Value(std::move(vec));
        return true;
    }

    bool fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }

    std::string& error_;
    size_t count_ = 0;
};

} // namespace

Value PlistParser::parse(const std::string& text, std::string* error) {
    std::string why;
    Value result;
    if (text.size() > kMaxBytes) {
        why = "file too large";
    } else {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            why = std::string("not well-formed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "?");
        } else {
            const XMLElement* root = doc.RootElement();
            // The usual form wraps the value in <plist>; a bare value is accepted too.
            if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
            if (!root) {
                why = "no value in the property list";
            } else {
                Converter c(why);
                if (!c.convert(root, 0, result)) result = Value();
            }
        }
    }
    // The reason decides, not the value, so each failing path has to set one. An empty <dict/> is
    // a success and gives an empty map. `error` is left untouched on success.
    if (!why.empty()) {
        result = Value();
        if (error) *error = why;
    }
    return result;
}

Value PlistParser::parseFile(const std::string& contentName) {
    std::string text;
    if (!ContentReader::read(contentName, kMaxBytes, "property list", text)) return Value();
    std::string error;
    Value v = parse(text, &error);
    if (v.isNull()) log("malformed property list %s: %s", contentName.c_str(), error.c_str());
    return v;
}

} // namespace engine
