// Folders of a run's own under the system's temporary folder.
#pragma once

#include <string>

namespace qorhost {

// Makes a new, empty folder named prefix and a random part under the
// system's temporary folder, readable by its owner alone, and answers its
// path in *path. A name that is already there is never taken: the folder is
// made in one step that fails when the name exists (mkdtemp). False, with
// *error saying where and why, when none could be made.
bool MakeTemporaryFolder(const std::string& prefix, std::string* path, std::string* error);

}  // namespace qorhost
