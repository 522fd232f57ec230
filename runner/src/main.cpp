// plovdex-run: the host application's command line. This first form only loads the plug-in.
#include <zavrel/system/LibraryInitializer.hpp>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: plovdex-run <plug-in library>\n");
        return 2;
    }
    Zavrel::System::PluginLibrary plugin(argv[1]);
    return 0;
}
