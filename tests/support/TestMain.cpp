// Every test program's entry point: the process's services start as in the program.
#include <gtest/gtest.h>

#include "image/Services.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    StartServices();
    return RUN_ALL_TESTS();
}
