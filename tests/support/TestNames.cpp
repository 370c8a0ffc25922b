/*
 * Turns a label into a test name of equal length: "a-b c" becomes "a_b_c".
 */
#include "TestNames.h"

#include <cctype>

std::string testNameFrom(std::string text) {
    for (char& ch : text)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return text;
}
