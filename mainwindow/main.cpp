#include "StartUp.h"

int main(int argc, char **argv) { return VrnMain(argc, argv); }
