// preview and sheet in a build without Direct3D 8: they say which build
// draws pictures, and write nothing.

#include <gtest/gtest.h>

#include <string>

#include "tests/qorhost/run_qorhost.h"

namespace {

using qorhost::ChildResult;
using qorhost_test::Describe;
using qorhost_test::RunQorhost;

constexpr int kFailure = 1;

// Each command gets only an output path, so no other option plays a part in the refusal.
TEST(QorhostPictures, TheNativeBuildSaysThatAPreviewNeedsTheWindowsBuild) {
    for (const char* command : {"preview", "sheet"}) {
        SCOPED_TRACE(command);
        // native_preview.png and native_sheet.png: under one shared name, a file left by the first
        // run would fail the second's check that nothing was written.
        const std::string picture =
            qorhost_test::ScratchFile(std::string("native_") + command + ".png");
        const ChildResult result = RunQorhost({command, "-o", picture});
        EXPECT_EQ(result.exitCode, kFailure) << Describe(result);
        // Both messages are sought as parts of the error output, so text around them may change
        // freely.
        EXPECT_NE(result.errors.find("qorhost: a preview needs the Windows build"),
                  std::string::npos)
            << Describe(result);
        EXPECT_NE(result.errors.find("scripts/qorhost-windows.sh with the same arguments"),
                  std::string::npos)
            << Describe(result);
        EXPECT_FALSE(qorhost_test::FileExists(picture));
    }
}

}  // namespace
