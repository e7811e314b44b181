/*
 * Hands the process's arguments to the application and holds no logic itself.
 */
#include "app/run.hpp"

int main(int argc, char **argv) { ozt::app::run(argc, argv); }
