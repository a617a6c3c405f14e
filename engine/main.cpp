// qdengine: the NC post-processor engine. Takes no arguments; works on
// temp.pp and pp.nc in the folder of its own executable.
#include <iostream>

#include "engine/run.h"
#include "platform/files.h"

int main() { return engine::EngineMain(platform::ExecutableFolder(), std::cerr); }
