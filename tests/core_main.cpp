/*
 * Calls TestSupport::IsolateUserFolders, creates the QCoreApplication, then runs every registered
 * Google Test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "TestSupport.h"

int main(int argc, char** argv) {
    TestSupport::IsolateUserFolders();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
