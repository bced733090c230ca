// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// main() for the tests that need the application object: it is what catches the exceptions that
// leave event handlers and shows them in the error box.

#include <gtest/gtest.h>

#include "toolkit/accessibility.h"
#include "toolkit/core/application.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    // The controls here stand without a form, which would install them.
    InstallAccessibleInterfaces();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
