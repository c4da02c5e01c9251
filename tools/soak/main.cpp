/*
 * Hands the command line and standard streams to RunSoak and returns its result as the exit
 * status.
 */
#include "soak/Soak.h"

#include <iostream>

int main(int argc, char** argv) {
    return tessfall::soak::RunSoak(argc, argv, std::cout, std::cerr);
}
