// The scene graph must be initialised once before any node is made.

#include <Inventor/SoDB.h>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    SoDB::init();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    SoDB::finish();
    return result;
}
