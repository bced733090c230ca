// main() for the tests that show the window: the application object, which shows what leaves an
// event handler in the error box, and the conversion error read whole, as at start-up.

#include <gtest/gtest.h>

#include "toolkit/tapplication.h"
#include "window/unit1.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    AddConvertErrorReader();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
