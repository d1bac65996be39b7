// Packs a folder into a scene bundle and checks bundles.
//   vrsafety-bundle pack FOLDER OUT.bundle
//   vrsafety-bundle check FILE.bundle...
#include "app/RegisterTypes.h"
#include "engine/bundle/Bundle.h"
#include "engine/gl/GlModule.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // Registration comes first, since both commands run against the registered types.
    vrs::registerAllTypes();
    engine::gl::registerGlAssets(); // the built-in meshes scenes name, checked when packing
    std::string cmd = argc > 1 ? argv[1] : "";
    // The count includes the program name, so pack takes exactly a folder and an output path.
    if (cmd == "pack" && argc == 4) {
        std::string err;
        if (!engine::packBundle(argv[2], argv[3], err)) {
            std::fprintf(stderr, "vrsafety-bundle: %s\n", err.c_str());
            return 1;
        }
        return 0;
    }
    if (cmd == "check" && argc >= 3) {
        // A bad bundle is reported and counted, and the loop goes on, so one run names all the
        // files that fail to open.
        int bad = 0;
        for (int i = 2; i < argc; ++i) {
            std::string err;
            auto b = engine::Bundle::openFile(argv[i], err);
            if (!b) {
                std::fprintf(stderr, "vrsafety-bundle: %s\n", err.c_str());
                ++bad;
                continue;
            }
            std::printf("%s: %s, %zu scenes, %zu entries\n", argv[i], b->name().c_str(),
                        b->scenePaths().size(), b->list().size());
        }
        // The exit status is 1 however many failed, so a large count cannot wrap to 0.
        return bad ? 1 : 0;
    }
    std::fprintf(
        stderr,
        "usage: vrsafety-bundle pack FOLDER OUT.bundle\n       vrsafety-bundle check FILE.bundle...\n");
    // Status 2 marks a wrong command line, apart from the 1 used for a failed pack or check.
    return 2;
}
