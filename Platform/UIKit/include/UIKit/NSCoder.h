// NSCoder: what a controller or view made from a storyboard or nib is created with. It carries where
// the object comes from (the storyboard or nib name and the scene's identifier); a class that can
// only be built in code refuses it in its coder constructor.
#pragma once

#include <string>

namespace UIKit {

struct NSCoder {
    // The storyboard or nib the object is decoded from.
    std::string sourceName;
    // The scene's storyboard identifier ("" for a nib object or a scene without one).
    std::string identifier;
};

}  // namespace UIKit
