/*
 * Runs RunSim on the standard streams and returns its status.
 */
#include "sim/Sim.h"

#include <iostream>

int main(int argc, char** argv) {
    return tessfall::sim::RunSim(argc, argv, std::cout, std::cerr);
}
