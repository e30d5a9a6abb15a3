#include <gtest/gtest.h>

#include <QCoreApplication>

#include "TOptions.h"
#include "TestSupport.h"

int main(int argc, char** argv) {
    TestSupport::IsolateUserFolders();
    QCoreApplication app(argc, argv);
    // The names of the program, so copies the command line keeps are found here too.
    QCoreApplication::setOrganizationName(QLatin1String(TOptions::kOrganization));
    QCoreApplication::setApplicationName(QLatin1String(TOptions::kApplication));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
