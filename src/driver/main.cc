#include "driver/generator.h"

int main(int argc, char** argv) {
  return run_generator(argc, argv);
}
