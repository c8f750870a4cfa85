#include <gtest/gtest.h>
TEST(P1, Build) {}
