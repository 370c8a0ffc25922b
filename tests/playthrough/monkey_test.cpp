// Random play through the program itself for a short fixed time, a few seeds:
// every run ends normally (under the sanitizer build, also without a report or
// a leak), and the monkey reaches many scenes.
#include "RunProgram.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(Monkey, RandomPlayEndsCleanlyAndVisitsTheScenes) {
    for (const char* seed : {"1", "2", "3"}) {
        const auto run =
            runProgram({"--headless", "--strict-assets", "--assets", assetsDir(), "--monkey", "40", "--seed", seed});
        EXPECT_EQ(run.status, 0) << "seed " << seed << ":\n" << run.output;
        const size_t at = run.output.find("monkey: seed");
        ASSERT_NE(at, std::string::npos) << run.output;
        int sessions = 0, scenes = 0;
        size_t actions = 0;
        double seconds = 0;
        unsigned s = 0;
        ASSERT_EQ(std::sscanf(run.output.c_str() + at,
                              "monkey: seed %u, %d sessions, %zu actions, %lf game seconds, %d scenes", &s, &sessions,
                              &actions, &seconds, &scenes),
                  5)
            << run.output;
        EXPECT_GE(sessions, 1);
        EXPECT_GT(actions, 50u);
        EXPECT_GE(seconds, 40.0);
        EXPECT_GE(scenes, 6) << run.output.substr(at);
        EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("runtime error:"), std::string::npos) << run.output;
    }
}

} // namespace
