// Inkshield: draw one line, shield the dog from the bees.
#include "app/app.h"

int main(int argc, char** argv) {
    int code = 0;
    auto options = game::ParseCommandLine(argc, argv, &code);
    if (!options) return code;
    return game::RunApp(*options);
}
