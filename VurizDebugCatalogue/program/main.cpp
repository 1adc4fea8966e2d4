// The debug catalogue program: every registered preview of the UI kit, listed and rendered.
#include "VurizDebugCatalogue/DebugCatalogue.h"
#include "VurizEnvironment/VurizMainAppValues.hpp"

int main(int argc, char** argv) {
    // The catalogue is a development tool: a debug build against the development back end.
    VurizEnvironment::registerMainAppValuesProvider(
        [] { return VurizEnvironment::VurizMainAppValues{.isDev = true, .isDebug = true}; });
    return VurizDebugCatalogue::catalogueMain(argc, argv);
}
