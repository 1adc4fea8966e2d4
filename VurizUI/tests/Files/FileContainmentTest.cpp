// A file the kit reads on a caller's word must lie inside one of the app's folders, whatever links,
// ".." steps or look-alike folder names the path holds.
#include "VurizUI/Files/FileContainment.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport/TemporaryFolder.h"

namespace VurizUI {
namespace {

TEST(FileContainment, OnlyPathsThatResolveInsideARootAreAccepted) {
    TestSupport::TemporaryFolder folder("file-containment");
    const auto app = folder.makeFolder("App");
    const auto cache = folder.makeFolder("Caches");
    // App-copy begins with the same letters as the root App, so a test that merely compared the
    // start of the path text would wrongly take files in it as inside.
    folder.makeFolder("App-copy");
    const auto secret = folder.write("secret.png", "x");
    folder.write("App/picture.png", "x");
    std::filesystem::create_symlink(secret, app / "link.png");
    // AppLink lies beside App yet leads into it, so the path must be resolved before it is
    // compared with the roots. Going by the text alone would refuse it.
    std::filesystem::create_symlink(app, folder.path() / "AppLink");

    const struct {
        const char* name;
        std::filesystem::path path;
        bool accepted;
    } cases[] = {
        {"file_in_the_first_root", app / "picture.png", true},
        {"file_in_a_later_root", cache / "clip.json", true},
        {"not_yet_written_file_inside", app / "sub" / "later.png", true},
        {"reached_through_a_link_to_the_root", folder.path() / "AppLink" / "picture.png", true},
        {"the_root_itself", app, false},
        {"beside_the_roots", secret, false},
        {"folder_whose_name_starts_like_a_root", folder.path() / "App-copy" / "picture.png", false},
        {"climbing_out_with_dots", app / ".." / "secret.png", false},
        {"link_leading_out", app / "link.png", false},
        {"relative_path", "App/picture.png", false},
        {"empty_path", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list opens with an empty root, which must neither match nor end the search:
        // clip.json is found only at the third entry.
        EXPECT_EQ(FileContainment::isInsideAny(c.path, {std::filesystem::path(), app, cache}), c.accepted);
    }
    // The same picture is accepted in the table above, so there it was app that let it in and not
    // the empty root.
    EXPECT_FALSE(FileContainment::isInsideAny(app / "picture.png", {std::filesystem::path()}))
        << "an empty root holds nothing";
}

}  // namespace
}  // namespace VurizUI
