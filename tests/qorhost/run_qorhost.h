// Running the built qorhost from a test, and the files it is run on.
#pragma once

#include <string>
#include <vector>

#include "tools/qorhost/system/child_process.h"

namespace qorhost_test {

// qorhost beside the test program, run with arguments; by default at most
// five minutes.
qorhost::ChildResult RunQorhost(const std::vector<std::string>& arguments,
                                double timeLimitSeconds = 300.0);
std::string QorhostPath();

// The real module beside the test program.
std::string ModulePath();
// A broken module beside the test program: "broken-<fault>" and the
// platform's suffix, for instance BrokenModulePath("crash-on-nan").
std::string BrokenModulePath(const std::string& fault);

// A path for a file of the test's own in its scratch folder, where nothing
// is yet; the folder goes when the test ends.
std::string ScratchFile(const std::string& name);
// The whole file; empty when it cannot be read.
std::vector<unsigned char> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
bool FileExists(const std::string& path);

// Exit status, streams and outcome, for failure messages.
std::string Describe(const qorhost::ChildResult& result);

}  // namespace qorhost_test
