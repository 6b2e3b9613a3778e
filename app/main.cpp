#include <cstdio>

#include "engine/scene/App.h"

int main(int, char**) {
    engine::App app;
    return app.Run(1);
}
