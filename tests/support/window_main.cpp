// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// main() for the tests that show the window: the application object, which shows what leaves an
// event handler in the error box, and the controls' accessible interfaces, as at start-up.

#include <gtest/gtest.h>

#include "toolkit/accessibility.h"
#include "toolkit/core/application.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    InstallAccessibleInterfaces();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
