/*
 * Parses the options, then stops with the parser's code or runs.
 */
#include "app/app.h"

int main(int argc, char** argv) {
    cf::app::Options options;
    if (auto code = cf::app::ParseOptions(argc, argv, options)) return *code;
    return cf::app::Run(options);
}
