// The safety tests' main: the programs they start, and the product code they
// call, get a home folder of their own, so that anything saved for the user
// (such as a copy of a library before its first change) never reaches the
// real documents folder of whoever runs the tests.
#include "../../TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const TempFolder home;
    ::setenv("HOME", home.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    return RUN_ALL_TESTS();
}
