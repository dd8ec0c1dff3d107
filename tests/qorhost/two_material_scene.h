// A saved scene of two material channels, for the tests of preview --scene
// and of the pictures drawn from a scene.
#pragma once

#include <string>

namespace qorhost_test {

// The file, the power that tells each material apart, and the scene index
// of each material (-1 where saving failed).
struct TwoMaterialScene {
    std::string path;
    float powers[2] = {7.0f, 33.0f};
    long indexes[2] = {-1, -1};
};

// Saves into the scratch file name a scene of two default scenes, each
// material with its six inputs and its power, the second with more red in
// its diffuse. A step that fails is a test failure (EXPECT), and the answer
// then holds what was done so far.
TwoMaterialScene SaveTwoMaterials(const std::string& name);

}  // namespace qorhost_test
