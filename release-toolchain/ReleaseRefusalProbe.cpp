// Reads an app group's defaults as the extensions do and reports how each step ended: the
// property-list reader on the file's bytes, then the app group's store (a read, then a change).
// The release-toolchain check builds it with the release preset's compiler, flags and linker and
// runs it on files the readers refuse: a refusal must end there as it ends in the test build,
// reported, never in an abort.
//
//   VURIZ_SYSTEM_ROOT=<root> ReleaseRefusalProbe <app group>
//
// One line per step on standard output; exit 0 when every step ended, 2 on a usage error.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Foundation/FileManager.h"
#include "Foundation/PropertyList.h"
#include "Foundation/UserDefaults.h"

namespace {

using Foundation::PropertyListError;

const char* kindName(PropertyListError::Kind kind) {
    switch (kind) {
        case PropertyListError::Kind::unreadableFile:
            return "unreadableFile";
        case PropertyListError::Kind::malformedData:
            return "malformedData";
        case PropertyListError::Kind::unsupportedValue:
            return "unsupportedValue";
        case PropertyListError::Kind::limitExceeded:
            return "limitExceeded";
        case PropertyListError::Kind::timedOut:
            return "timedOut";
        case PropertyListError::Kind::writeFailed:
            return "writeFailed";
    }
    return "unknown";
}

void readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::printf("reader: no file\n");
        return;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    try {
        const auto value = Foundation::PropertyListSerialization::propertyList(bytes);
        std::printf("reader: read\n");
    } catch (const Foundation::PropertyListException& error) {
        std::printf("reader: refused %s: %s\n", kindName(error.error().kind), error.what());
    }
}

void useStore(const std::string& group) {
    const auto store = Foundation::UserDefaults::suite(group);
    if (!store) {
        std::printf("store: not opened\n");
        return;
    }
    std::printf("store: %zu keys\n", store->dictionaryRepresentation().size());
    const auto before = Foundation::UserDefaults::incidents().size();
    if (store->set("exitTrueVoiceModeKey", Foundation::PlistValue::boolean(true))) {
        std::printf("store: change stored\n");
        return;
    }
    const auto incidents = Foundation::UserDefaults::incidents();
    std::printf("store: change refused: %s\n",
                incidents.size() > before ? incidents.back().reason.c_str() : "(no reason given)");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: VURIZ_SYSTEM_ROOT=<root> %s <app group>\n", argv[0]);
        return 2;
    }
    const std::string group = argv[1];
    readBytes(Foundation::FileManager::defaultManager().systemRoot() + "/AppGroups/" + group + "/Library/Preferences/" +
              group + ".plist");
    useStore(group);
    return 0;
}
