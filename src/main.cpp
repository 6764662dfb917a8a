#include "app/ui/application.h"

#include "caixaversion.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before anything starts: asking for the version needs no display, no database and
    // no running copy.
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("caixa %s\n", CAIXA_VERSION);
        return 0;
    }
    return runCaixa(argc, argv);
}
