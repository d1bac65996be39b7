/*
 * Passes the arguments and standard streams to runApplication and returns its result.
 */
#include "app/Application.h"

#include <iostream>

int main(int argc, char** argv) {
    return vrs::runApplication(argc, argv, std::cout, std::cerr);
}
