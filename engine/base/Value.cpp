/*
 * Converts a variant-held value to the type a caller asks for. Each conversion switches on the
 * type, which is the variant's index, so the enum and the variant's alternatives must stay in the
 * same order. Null, arrays and dictionaries fall to the default branch and give false, zero or an
 * empty string. The mutable container accessors differ from the rest: they can change the stored
 * value.
 */
#include "engine/base/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace engine {

bool Value::asBool() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_);
    case Type::Integer:
        return std::get<int64_t>(data_) != 0;
    case Type::Real:
        return std::get<double>(data_) != 0.0;
    case Type::String: {
        const std::string& s = std::get<std::string>(data_);
        // Any other text counts as true, even "0.0" or "no".
        return !(s.empty() || s == "0" || s == "false");
    }
    default:
        return false;
    }
}

int64_t Value::asInt64() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer:
        return std::get<int64_t>(data_);
    case Type::Real: {
        // Saturate instead of converting a value that has no integer form.
        const double d = std::get<double>(data_);
        if (std::isnan(d)) return 0;
        // 9.2e18 lies just under 2^63 (about 9.223e18), so the cast below only sees values that
        // fit. It cuts toward zero: -2.9 gives -2.
        if (d >= 9.2e18) return INT64_MAX;
        if (d <= -9.2e18) return INT64_MIN;
        return int64_t(d);
    }
    case Type::String:
        // Parsing stops at the first character that doesn't fit: "12abc" gives 12, "1.5" gives 1
        // and "true" gives 0.
        return std::strtoll(std::get<std::string>(data_).c_str(), nullptr, 10);
    default:
        return 0;
    }
}

int Value::asInt() const {
    const int64_t v = asInt64();
    // Saturates rather than wraps: 3000000000 gives 2147483647.
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

double Value::asDouble() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1.0 : 0.0;
    case Type::Integer:
        return double(std::get<int64_t>(data_));
    case Type::Real:
        return std::get<double>(data_);
    case Type::String:
        return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
    default:
        return 0.0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
    case Type::Bool:
        return std::get<bool>(data_) ? "true" : "false";
    case Type::Integer:
        return std::to_string(std::get<int64_t>(data_));
    case Type::Real: {
        char buf[64];
        // Six significant digits, so text may lose precision: 1234567.0 becomes "1.23457e+06".
        std::snprintf(buf, sizeof buf, "%g", std::get<double>(data_));
        return buf;
    }
    case Type::String:
        return std::get<std::string>(data_);
    default:
        return {};
    }
}

const ValueVector& Value::asValueVector() const {
    // Static, so the returned reference outlives the call.
    static const ValueVector empty;
    return getType() == Type::Vector ? std::get<ValueVector>(data_) : empty;
}

const ValueMap& Value::asValueMap() const {
    static const ValueMap empty;
    return getType() == Type::Map ? std::get<ValueMap>(data_) : empty;
}

ValueVector& Value::asValueVector() {
    // A value of another type is discarded here and becomes an empty array, ready to be filled.
    if (getType() != Type::Vector) data_ = ValueVector{};
    return std::get<ValueVector>(data_);
}

ValueMap& Value::asValueMap() {
    if (getType() != Type::Map) data_ = ValueMap{};
    return std::get<ValueMap>(data_);
}

} // namespace engine
