#include "app/RegisterTypes.h"

int main() {
    vrs::registerAllTypes();
    return 0;
}
