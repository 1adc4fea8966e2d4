// Fuzzes the keychain's item files with arbitrary bytes, read through the store the components use:
// an item file left by a crash, another version or a full disk. Nothing may crash; reading gives a
// string taken from the file's own bytes or a KeychainStoreError; removing the item always works,
// and afterwards a write and a read succeed. The keychain lives under a private system root in a
// temporary folder, removed at exit.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "VurizFoundation/KeychainStore.h"

namespace {

const std::string kKey = "token";

struct Keychain {
    std::filesystem::path root;
    std::filesystem::path itemFile;
};

// Makes the system root, stores one item and finds the file that holds it. Never destroyed: every
// input uses it until the program ends.
const Keychain& keychain() {
    static const Keychain& made = *new Keychain([] {
        Keychain k;
        k.root = VurizFuzz::temporaryFolder("fuzz-keychain");
        ::setenv("VURIZ_SYSTEM_ROOT", k.root.c_str(), 1);
        VurizFoundation::KeychainStore("fuzz").set("seed", kKey);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(k.root)) {
            if (entry.is_regular_file() && entry.path().filename().string().front() != '.') k.itemFile = entry.path();
        }
        if (k.itemFile.empty()) VurizFuzz::fail("the stored item has no file", k.root.string());
        return k;
    }());
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Keychain& k = keychain();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(k.itemFile, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) VurizFuzz::fail("cannot write the item file", k.itemFile.string());
    }
    VurizFoundation::KeychainStore store("fuzz");
    try {
        if (const auto value = store.string(kKey)) {
            if (bytes.size() < value->size() || bytes.substr(bytes.size() - value->size()) != *value) {
                VurizFuzz::fail("a read string is not the end of the item file", *value);
            }
        }
    } catch (const VurizFoundation::KeychainStoreError&) {}
    try {
        store.removeValue(kKey);
        store.set("fresh", kKey);
        if (store.string(kKey) != "fresh") VurizFuzz::fail("a stored string does not read back", "fresh");
    } catch (const VurizFoundation::KeychainStoreError& error) {
        VurizFuzz::fail("the store fails after removing a bad item", error.what());
    }
    return 0;
}
