// Animations turned in 3-D as motion designers make them, which the tests of animations from outside
// and the animation benchmark both draw: a card in dashes under nested turns, a repeater of dashed
// tiles flipping over, and a page folding towards the eye. Each runs frames 0 to 59 at 30 a second.
//   const std::string json = TestSupport::vectorAnimationFoldingPage(70, true);
#pragma once

#include <string>

namespace TestSupport {

// A number property running from 0 at frame 0 to `to` at frame 59, eased.
inline std::string vectorAnimationEased(double to) {
    return R"({"a":1,"k":[{"t":0,"s":[0],"i":{"x":[0.4],"y":[1]},"o":{"x":[0.6],"y":[0]}},{"t":59,"s":[)" +
           std::to_string(to) + "]}]}";
}

// A stroke 6 wide in dashes of 12 and gaps of 8, round at its caps and joins, as a designer's card has.
inline const std::string kVectorAnimationDashedBorder =
    R"({"ty":"st","c":{"k":[0.1,0.1,0.1,1]},"o":{"k":100},"w":{"k":6},"lc":2,"lj":2,)"
    R"("d":[{"n":"d","v":{"k":12}},{"n":"g","v":{"k":8}},{"n":"o","v":{"k":0}}]})";

// A card of 220 × 160 filled and bordered in dashes under three turns in 3-D inside one another: a
// null layer turning about x, its child about y, and the card's own layer about x again.
inline std::string vectorAnimationDashesUnderNestedTurns() {
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":400,"h":400,"ddd":1,"layers":[)"
           R"({"ddd":1,"ty":3,"ind":1,"ip":0,"op":60,"st":0,"ks":{"p":{"k":[200,200,0]},"a":{"k":[0,0,0]},"rx":)" +
           vectorAnimationEased(50) +
           R"(}},{"ddd":1,"ty":3,"ind":2,"parent":1,"ip":0,"op":60,"st":0,"ks":{"p":{"k":[0,0,0]},)"
           R"("a":{"k":[0,0,0]},"ry":)" +
           vectorAnimationEased(60) +
           R"(}},{"ddd":1,"ty":4,"ind":3,"parent":2,"ip":0,"op":60,"st":0,"ks":{"p":{"k":[0,0,0]},)"
           R"("a":{"k":[0,0,0]},"rx":)" +
           vectorAnimationEased(-30) +
           R"(},"shapes":[{"ty":"rc","p":{"k":[0,0]},"s":{"k":[220,160]},"r":{"k":16}},)"
           R"({"ty":"fl","c":{"k":[0.95,0.8,0.3,1]},"o":{"k":100}},)" +
           kVectorAnimationDashedBorder + "]}]}";
}

// Six tiles bordered in dashes, made by a repeater, their layer flipping about y from 0 to 170°.
inline std::string vectorAnimationFlippingDashedTiles() {
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":600,"h":300,"ddd":1,"layers":[)"
           R"({"ddd":1,"ty":4,"ind":1,"ip":0,"op":60,"st":0,"ks":{"p":{"k":[300,150,0]},"a":{"k":[0,0,0]},"ry":)" +
           vectorAnimationEased(170) +
           R"(},"shapes":[{"ty":"gr","it":[{"ty":"rc","p":{"k":[-225,0]},"s":{"k":[70,110]},"r":{"k":10}},)"
           R"({"ty":"fl","c":{"k":[0.3,0.7,0.5,1]},"o":{"k":100}},)" +
           kVectorAnimationDashedBorder +
           R"(,{"ty":"tr","p":{"k":[0,0]},"a":{"k":[0,0]},"s":{"k":[100,100]},"r":{"k":0},"o":{"k":100}}]},)"
           R"({"ty":"rp","c":{"k":6},"o":{"k":0},"m":1,"tr":{"ty":"tr","p":{"k":[90,0]},"a":{"k":[0,0]},)"
           R"("s":{"k":[100,100]},"r":{"k":0},"so":{"k":100},"eo":{"k":100}}}]}]})";
}

// A page of 1080 × 1920 on a screen its size, shown at four fifths and anchored at its top edge,
// folding about x towards the eye to `degrees` evenly, filled or framed in dashes: at 70° its lower
// edge passes the eye from frame 35 on, and rlottie draws nothing of it there.
inline std::string vectorAnimationFoldingPage(double degrees, bool dashed) {
    const std::string paint = dashed ? R"({"ty":"st","c":{"k":[0.1,0.1,0.1,1]},"o":{"k":100},"w":{"k":8},)"
                                       R"("d":[{"n":"d","v":{"k":24}},{"n":"g","v":{"k":16}}]})"
                                     : R"({"ty":"fl","c":{"k":[0.2,0.6,0.9,1]},"o":{"k":100}})";
    return R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":1080,"h":1920,"ddd":1,"layers":[{"ddd":1,"ty":4,"ip":0,)"
           R"("op":60,"st":0,"ks":{"p":{"k":[540,0,0]},"a":{"k":[540,0,0]},"s":{"k":[80,80,100]},"rx":{"a":1,"k":[)"
           R"({"t":0,"s":[0],"i":{"x":[1],"y":[1]},"o":{"x":[0],"y":[0]}},{"t":59,"s":[)" +
           std::to_string(degrees) +
           R"(]}]}},"shapes":[{"ty":"rc","p":{"k":[540,960]},"s":{"k":[1080,1920]},)"
           R"("r":{"k":0}},)" +
           paint + "]}]}";
}

}  // namespace TestSupport
