// The debug catalogue program: every registered preview of the UI kit, listed and rendered.
#include "VurizDebugCatalogue/DebugCatalogue.h"

int main(int argc, char** argv) { return VurizDebugCatalogue::catalogueMain(argc, argv); }
