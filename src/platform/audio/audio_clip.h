#pragma once
// A sound: its name and its length at pitch 1.

#include <string>

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;  ///< seconds at pitch 1
};

}  // namespace engine
