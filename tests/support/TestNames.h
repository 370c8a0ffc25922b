#pragma once
// Names for the rows of parameterised tests.
#include <gtest/gtest.h>

#include <string>

// `text` with every character that is not a letter or a digit turned into '_',
// as a test name must be.
std::string testNameFrom(std::string text);

// The name generator of INSTANTIATE_TEST_SUITE_P for rows that carry a `label`:
// the label, made a test name.
struct NameFromLabel {
    template <class Param> std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return testNameFrom(info.param.label);
    }
};
