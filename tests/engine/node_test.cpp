#include "engine/scene/Node.h"
#include <gtest/gtest.h>
TEST(Node, Placeholder) { SUCCEED(); }
