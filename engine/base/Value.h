#pragma once
// A plain value (null, bool, integer, real, string, array or dictionary), the
// form the message bridge converts to and from JSON.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(int64_t(v)) {}
    Value(int64_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Type getType() const { return Type(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // Conversions in the usual loose way: numbers from numeric strings, "true" for true.
    bool asBool() const;
    int asInt() const;
    int64_t asInt64() const;
    double asDouble() const;
    std::string asString() const;

    // Typed access; an empty container when the type differs.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> data_;
};

} // namespace engine
