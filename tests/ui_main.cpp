#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "TNorvoApplication.h"
#include "TestSupport.h"

int main(int argc, char** argv) {
    TestSupport::IsolateUserFolders();
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program's own application class, so tests see exceptions end where the program's do.
    TNorvoApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
